// The registry reader against the real registry (Wine's, under Wine).
#include <gtest/gtest.h>

#include <windows.h>

#include "settings/SettingsError.h"
#include "win32/Win32Registry.h"

namespace {

constexpr const char* TestKey = "Software\\OstrelResolutionTests";

class Win32RegistryTest : public testing::Test {
protected:
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\OstrelResolutionTests");
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, TestKey, KEY_WOW64_32KEY, 0);
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, TestKey, KEY_WOW64_64KEY, 0);
    }

    static void store(REGSAM view, DWORD type, const void* data, DWORD size, const char* name = "InstallPath")
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, TestKey, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static std::optional<std::string> read() { return Win32Registry().readMachineString(TestKey, "InstallPath"); }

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

TEST_F(Win32RegistryTest, ReadsTheThirtyTwoBitViewOnly)
{
    EXPECT_EQ(read(), std::nullopt);
    const char path[] = "C:\\Westwood\\Sun\\Sun.exe";
    store(KEY_WOW64_64KEY, REG_SZ, path, sizeof path);
    EXPECT_EQ(read(), std::nullopt) << "the 64-bit view is not where the game writes";
    store(KEY_WOW64_32KEY, REG_SZ, path, sizeof path);
    EXPECT_EQ(read(), path);
}

TEST_F(Win32RegistryTest, StringsComeBackAsStored)
{
    const char expandable[] = "%ProgramFiles%\\Sun.exe";
    store(KEY_WOW64_32KEY, REG_EXPAND_SZ, expandable, sizeof expandable);
    EXPECT_EQ(read(), expandable) << "used unexpanded";

    const char unterminated[] = {'C', ':', '\\', 'S', 'u', 'n'};
    store(KEY_WOW64_32KEY, REG_SZ, unterminated, sizeof unterminated);
    EXPECT_EQ(read(), "C:\\Sun");

    const char embedded[] = "C:\\A\0C:\\B";
    store(KEY_WOW64_32KEY, REG_SZ, embedded, sizeof embedded);
    EXPECT_EQ(read(), "C:\\A");

    const std::string huge(65536, 'x');
    store(KEY_WOW64_32KEY, REG_SZ, huge.c_str(), static_cast<DWORD>(huge.size() + 1));
    EXPECT_EQ(read(), huge);
}

TEST_F(Win32RegistryTest, NamesOutsideTheCodePageComeBackWhole)
{
    const wchar_t path[] = L"C:\\Gry \u0141ukasza\\\u0418\u0433\u0440\u044b\\Sun.exe";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, TestKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(read(), "C:\\Gry \u0141ukasza\\\u0418\u0433\u0440\u044b\\Sun.exe");
}

TEST_F(Win32RegistryTest, EmptyOrAbsentValueReadsAsEmpty)
{
    store(KEY_WOW64_32KEY, REG_SZ, "Unrelated", 10, "Other");
    EXPECT_EQ(read(), "");
    store(KEY_WOW64_32KEY, REG_SZ, "", 1);
    EXPECT_EQ(read(), "");
    store(KEY_WOW64_32KEY, REG_SZ, nullptr, 0);
    EXPECT_EQ(read(), "");
}

TEST_F(Win32RegistryTest, OtherTypesAreErrorsNamingTheValue)
{
    const DWORD number = 1024;
    store(KEY_WOW64_32KEY, REG_DWORD, &number, sizeof number);
    EXPECT_EQ(errorOf(), "Ungültiger Datentyp für 'InstallPath'");
    store(KEY_WOW64_32KEY, REG_BINARY, "\x01\x02", 2);
    EXPECT_EQ(errorOf(), "Ungültiger Datentyp für 'InstallPath'");
    const char multi[] = "C:\\Sun.exe\0\0";
    store(KEY_WOW64_32KEY, REG_MULTI_SZ, multi, sizeof multi);
    EXPECT_EQ(errorOf(), "Ungültiger Datentyp für 'InstallPath'");
}

}  // namespace
