// Registry values no installer would write, in the 32-bit view where the
// game's entry lives: the program either falls back to the current folder or
// reports the value and ends with 1. It never crashes.
#include <gtest/gtest.h>

#include "Driver.h"
#include "tests/files/TempFolder.h"

namespace {

using namespace std::string_literals;

enum class Outcome { UsesCurrentFolder, UsesInstallFolder, ReportsValue };

struct HostileValue {
    const char* name;
    DWORD type;
    // A std::string, not a C string, because zero bytes count: "\0"s is one byte and ""s is none,
    // and the table tests both.
    std::string data;  // the bytes stored; "@" stands for the game folder's executable path
    bool keyOnly;      // the key with an unrelated value instead
    Outcome outcome;
    // GoogleTest prints the parameter through this; without it a failure would dump the struct's
    // raw bytes.
    friend void PrintTo(const HostileValue& c, std::ostream* os) { *os << c.name; }
};

class HostileRegistry : public testing::TestWithParam<HostileValue> {
protected:
    // The two folders hold different sizes, so the checked choice tells which SUN.INI was read.
    TempFolder game;     // where the registry points, holding 1024 x 768
    TempFolder current;  // the working folder, holding 640 x 480
    GameRegistration registration;
};

TEST_P(HostileRegistry, FallsBackOrReportsTheValue)
{
    const HostileValue& value = GetParam();
    game.write("SUN.INI", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n");
    current.write("SUN.INI", "[Video]\r\nScreenWidth=640\r\nScreenHeight=480\r\n");
    std::string data = value.data;
    // The temporary folder's path is known only at run time, so it goes in here. Bytes after the
    // "@" stay: "@\0\0" becomes the path and two zero bytes.
    if (const std::size_t at = data.find('@'); at != std::string::npos) {
        data.replace(at, 1, game.file("Sun.exe"));
    }
    if (value.keyOnly) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Westwood\\Tiberian Sun", 0, nullptr, 0,
                                  KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // With empty data the key stays without any value, which is the key_without_value case.
        if (!data.empty()) {
            RegSetValueExA(key, "Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>(data.size() + 1));
        }
        RegCloseKey(key);
    } else {
        // The size is passed exactly as the table gives it, so a missing final zero stays missing.
        registration.setValue(value.type, data.data(), static_cast<DWORD>(data.size()));
    }

    const Program program(current.path());
    if (value.outcome == Outcome::ReportsValue) {
        const HWND box = program.waitForMessageBox();
        ASSERT_NE(box, nullptr);
        const MessageBoxSeen seen = readMessageBox(box);
        EXPECT_EQ(seen.caption, AppTitle);
        EXPECT_EQ(seen.text, "Ung\xFCltiger Datentyp f\xFCr 'InstallPath'.");
        // The box has to be closed before the program can end, so the wait for its exit comes
        // after.
        pressOk(box);
        EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(1));
        return;
    }
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    // 1024 x 768 from the install folder checks 4, 640 x 480 from the current folder checks 1.
    const int expectedRow = value.outcome == Outcome::UsesInstallFolder ? 4 : 1;
    EXPECT_EQ(checkedBecomes(window, expectedRow), std::vector<int>{expectedRow});
    pressKey(VK_ESCAPE);
    EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Table, HostileRegistry, testing::Values(
    HostileValue{"dword", REG_DWORD, "\x00\x04\x00\x00"s, false, Outcome::ReportsValue},
    HostileValue{"binary", REG_BINARY, "\x01\x02\x03"s, false, Outcome::ReportsValue},
    HostileValue{"multi_string", REG_MULTI_SZ, "@\0\0"s, false, Outcome::ReportsValue},
    HostileValue{"expandable_used_unexpanded", REG_EXPAND_SZ, "%SystemRoot%\\Sun.exe\0"s, false,
                 Outcome::UsesCurrentFolder},
    HostileValue{"expandable_plain_path", REG_EXPAND_SZ, "@\0"s, false, Outcome::UsesInstallFolder},
    HostileValue{"empty_string", REG_SZ, "\0"s, false, Outcome::UsesCurrentFolder},
    HostileValue{"string_of_zero_size", REG_SZ, ""s, false, Outcome::UsesCurrentFolder},
    HostileValue{"string_without_final_nul", REG_SZ, "@"s, false, Outcome::UsesInstallFolder},
    HostileValue{"string_of_64_kib", REG_SZ, std::string(65536, 'x') + '\0', false, Outcome::UsesCurrentFolder},
    HostileValue{"key_without_value", REG_SZ, ""s, true, Outcome::UsesCurrentFolder},
    HostileValue{"key_with_unrelated_value", REG_SZ, "English"s, true, Outcome::UsesCurrentFolder}),
    [](const testing::TestParamInfo<HostileValue>& value) { return std::string(value.param.name); });

}  // namespace
