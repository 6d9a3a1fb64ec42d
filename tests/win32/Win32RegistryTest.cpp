// The registry reader against the real registry (Wine's, under Wine).
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "files/SettingsError.h"
#include "win32/Win32Registry.h"

namespace {

constexpr const char* TestKey = "Software\\OstrelResolutionTests";

// The machine's values, which the game and the stores' installers write,
// and the user's own, which Steam writes; each read the same way.
enum class Hive { Machine, User };
void PrintTo(Hive hive, std::ostream* os) { *os << (hive == Hive::Machine ? "Machine" : "User"); }

// Leaves no test key behind, in either hive or view.
class Win32RegistryKeys : public testing::Test {
protected:
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\OstrelResolutionTests");
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, TestKey, KEY_WOW64_32KEY, 0);
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, TestKey, KEY_WOW64_64KEY, 0);
        RegDeleteTreeA(HKEY_CURRENT_USER, TestKey);
    }

    static void storeIn(HKEY root, REGSAM view, DWORD type, const void* data, DWORD size,
                        const char* name = "InstallPath")
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(root, TestKey, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
};

class Win32RegistryTest : public Win32RegistryKeys, public testing::WithParamInterface<Hive> {
protected:
    // In the hive under test: for the machine, in its 32-bit view.
    static void store(DWORD type, const void* data, DWORD size, const char* name = "InstallPath")
    {
        GetParam() == Hive::Machine ? storeIn(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, type, data, size, name)
                                    : storeIn(HKEY_CURRENT_USER, 0, type, data, size, name);
    }

    static std::optional<std::string> read()
    {
        const Win32Registry registry;
        return GetParam() == Hive::Machine ? registry.readMachineString(TestKey, "InstallPath", MachineView::Bits32)
                                           : registry.readUserString(TestKey, "InstallPath");
    }

    static std::string errorOf()
    {
        try {
            (void)read();
        } catch (const SettingsError& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(Win32RegistryKeys, ReadsEachOfTheMachinesViewsOnItsOwn)
{
    const auto read = [](MachineView view) { return Win32Registry().readMachineString(TestKey, "InstallPath", view); };
    EXPECT_EQ(read(MachineView::Bits32), std::nullopt);
    EXPECT_EQ(read(MachineView::Bits64), std::nullopt);
    const char path64[] = "C:\\Program Files\\Sun\\Sun.exe";
    storeIn(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, REG_SZ, path64, sizeof path64);
    EXPECT_EQ(read(MachineView::Bits32), std::nullopt) << "the 64-bit view read for the 32-bit one";
    EXPECT_EQ(read(MachineView::Bits64), path64);
    const char path32[] = "C:\\Westwood\\Sun\\Sun.exe";
    storeIn(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, REG_SZ, path32, sizeof path32);
    EXPECT_EQ(read(MachineView::Bits32), path32);
    EXPECT_EQ(read(MachineView::Bits64), path64);
}

// Each read closes the key it opened. Windows counts a process's handles;
// Wine counts none.
TEST_F(Win32RegistryKeys, ReadsLeaveNoKeyOpen)
{
    const char path[] = "C:\\Westwood\\Sun\\Sun.exe";
    storeIn(HKEY_CURRENT_USER, 0, REG_SZ, path, sizeof path);
    const Win32Registry registry;
    const auto readEach = [&registry, &path] {
        EXPECT_EQ(registry.readUserString(TestKey, "InstallPath"), path);
        EXPECT_EQ(registry.readUserString(TestKey, "Absent"), "");
        EXPECT_EQ(registry.readMachineString(TestKey, "InstallPath", MachineView::Bits64), std::nullopt);
    };
    readEach();  // whatever the system opens once and keeps, it has opened now
    DWORD before = 0;
    if (!GetProcessHandleCount(GetCurrentProcess(), &before) || before == 0) {
        GTEST_SKIP() << "this system counts no handles of a process (Wine)";
    }
    for (int read = 0; read < 20; ++read) {
        readEach();
    }
    DWORD after = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &after));
    EXPECT_EQ(after, before) << "keys left open";
}

TEST_P(Win32RegistryTest, ReadsItsOwnHiveOnly)
{
    EXPECT_EQ(read(), std::nullopt);
    const char path[] = "c:/program files (x86)/steam";
    const bool machine = GetParam() == Hive::Machine;
    storeIn(machine ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, machine ? 0 : KEY_WOW64_32KEY, REG_SZ, path,
            sizeof path);
    EXPECT_EQ(read(), std::nullopt) << "read from the other hive";
    store(REG_SZ, path, sizeof path);
    EXPECT_EQ(read(), path);
}

TEST_P(Win32RegistryTest, StringsComeBackAsStored)
{
    const char expandable[] = "%ProgramFiles%\\Sun.exe";
    store(REG_EXPAND_SZ, expandable, sizeof expandable);
    EXPECT_EQ(read(), expandable) << "used unexpanded";

    const char unterminated[] = {'C', ':', '\\', 'S', 'u', 'n'};
    store(REG_SZ, unterminated, sizeof unterminated);
    EXPECT_EQ(read(), "C:\\Sun");

    const char embedded[] = "C:\\A\0C:\\B";
    store(REG_SZ, embedded, sizeof embedded);
    EXPECT_EQ(read(), "C:\\A");

    const std::string huge(65536, 'x');
    store(REG_SZ, huge.c_str(), static_cast<DWORD>(huge.size() + 1));
    EXPECT_EQ(read(), huge);
}

// No install path comes near 1 MB: a value of up to that is read whole,
// one larger is an error, not a path.
TEST_P(Win32RegistryTest, ValuesUpToOneMegabyteAreRead)
{
    constexpr std::size_t Most = std::size_t{1} << 20U;
    for (const std::size_t bytes : {Most, Most + sizeof(wchar_t)}) {
        std::wstring text(bytes / sizeof(wchar_t) - 1, L'x');  // and its NUL
        HKEY key = nullptr;
        const bool machine = GetParam() == Hive::Machine;
        ASSERT_EQ(RegCreateKeyExA(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, TestKey, 0, nullptr, 0,
                                  KEY_ALL_ACCESS | (machine ? KEY_WOW64_32KEY : 0), nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(bytes)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        if (bytes == Most) {
            const std::optional<std::string> value = read();
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(value->size(), text.size());
            EXPECT_EQ(value->find_first_not_of('x'), std::string::npos);
        } else {
            EXPECT_EQ(errorOf(), "Konnte Daten f\xC3\xBCr 'InstallPath' nicht holen") << bytes << " bytes";
        }
    }
}

TEST_P(Win32RegistryTest, NamesOutsideTheCodePageComeBackWhole)
{
    const wchar_t path[] = L"C:\\Gry \u0141ukasza\\\u0418\u0433\u0440\u044b\\Sun.exe";
    HKEY key = nullptr;
    const bool machine = GetParam() == Hive::Machine;
    ASSERT_EQ(RegCreateKeyExA(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, TestKey, 0, nullptr, 0,
                              KEY_ALL_ACCESS | (machine ? KEY_WOW64_32KEY : 0), nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(read(), "C:\\Gry \u0141ukasza\\\u0418\u0433\u0440\u044b\\Sun.exe");
}

TEST_P(Win32RegistryTest, EmptyOrAbsentValueReadsAsEmpty)
{
    store(REG_SZ, "Unrelated", 10, "Other");
    EXPECT_EQ(read(), "");
    store(REG_SZ, "", 1);
    EXPECT_EQ(read(), "");
    store(REG_SZ, nullptr, 0);
    EXPECT_EQ(read(), "");
}

TEST_P(Win32RegistryTest, OtherTypesAreErrorsNamingTheValue)
{
    const DWORD number = 1024;
    store(REG_DWORD, &number, sizeof number);
    EXPECT_EQ(errorOf(), "Ungültiger Datentyp für 'InstallPath'");
    store(REG_BINARY, "\x01\x02", 2);
    EXPECT_EQ(errorOf(), "Ungültiger Datentyp für 'InstallPath'");
    const char multi[] = "C:\\Sun.exe\0\0";
    store(REG_MULTI_SZ, multi, sizeof multi);
    EXPECT_EQ(errorOf(), "Ungültiger Datentyp für 'InstallPath'");
}

INSTANTIATE_TEST_SUITE_P(Hive, Win32RegistryTest, testing::Values(Hive::Machine, Hive::User),
                         [](const testing::TestParamInfo<Hive>& hive) {
                             return hive.param == Hive::Machine ? "Machine" : "User";
                         });

}  // namespace
