#include <gtest/gtest.h>

#include <map>

#include "MemoryFileSystem.h"
#include "settings/SettingsError.h"
#include "settings/SettingsLocation.h"

namespace {

// The game's key as a test sets it up: absent, or present with a value.
class FakeRegistry : public Registry {
public:
    std::optional<std::string> installPath;  // nullopt: key absent
    bool wrongType = false;
    mutable int reads = 0;

    [[nodiscard]] std::optional<std::string> readMachineString(const std::string& key,
                                                               const std::string& name) const override
    {
        ++reads;
        EXPECT_EQ(key, "Software\\Westwood\\Tiberian Sun");
        EXPECT_EQ(name, "InstallPath");
        if (wrongType) {
            throw SettingsError(invalidTypeMessage(name));
        }
        return installPath;
    }
};

const VirtualStore Store{{"C:\\Program Files (x86)"}, "C:\\Users\\Ann\\AppData\\Local\\VirtualStore"};
constexpr const char* GameCopy = "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Game\\SUN.INI";

struct LocationCase {
    const char* name;
    std::optional<std::string> installPath;
    std::vector<std::string> files;
    std::string expectedPath;
    bool expectedExists;
    std::string currentFolder = "C:\\Current";
    std::optional<std::string> expectedCopy = std::nullopt;
    friend void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsLocate : public testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocate, DerivesThePathOrFallsBack)
{
    FakeRegistry registry;
    registry.installPath = GetParam().installPath;
    MemoryFileSystem files;
    for (const std::string& path : GetParam().files) {
        files.files[path] = "[Video]\n";
    }
    files.folders.insert("E:\\Folder\\SUN.INI");
    files.currentFolder = GetParam().currentFolder;

    const SettingsLocation location = locateSettingsFile(registry, files, Store);
    EXPECT_EQ(location.SettingsPath, GetParam().expectedPath);
    EXPECT_EQ(location.exists, GetParam().expectedExists);
    EXPECT_EQ(location.virtualCopy, GetParam().expectedCopy);
    EXPECT_EQ(registry.reads, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsLocate, testing::Values(
    LocationCase{"installed", "C:\\Westwood\\Sun\\Sun.exe", {"C:\\Westwood\\Sun\\SUN.INI"},
                 "C:\\Westwood\\Sun\\SUN.INI", true},
    LocationCase{"installed_file_missing", "C:\\Westwood\\Sun\\Sun.exe", {"./SUN.INI"}, "./SUN.INI", true},
    LocationCase{"nothing_anywhere", "C:\\Westwood\\Sun\\Sun.exe", {}, "./SUN.INI", false},
    LocationCase{"any_letter_case", "c:\\Games\\Tiberian\\sun.Exe", {"c:\\Games\\Tiberian\\SUN.INI"},
                 "c:\\Games\\Tiberian\\SUN.INI", true},
    LocationCase{"last_occurrence_cut", "D:\\Games\\SUN.EXE-Backup\\Sun.exe", {"D:\\Games\\SUN.EXE-Backup\\SUN.INI"},
                 "D:\\Games\\SUN.EXE-Backup\\SUN.INI", true},
    LocationCase{"no_executable_name", "C:\\Games\\TS", {"C:\\Games\\TSSUN.INI"}, "C:\\Games\\TSSUN.INI", true},
    LocationCase{"no_executable_name_missing", "C:\\Games\\TS", {"./SUN.INI"}, "./SUN.INI", true},
    LocationCase{"empty_value", "", {"SUN.INI"}, "SUN.INI", true},
    LocationCase{"empty_value_no_file", "", {}, "./SUN.INI", false},
    LocationCase{"key_absent", std::nullopt, {"./SUN.INI"}, "./SUN.INI", true},
    LocationCase{"folder_is_not_the_file", "E:\\Folder\\sun.exe", {}, "./SUN.INI", false},
    // A game under Program Files: the game's own copy counts as the file,
    // even where no original is left.
    LocationCase{"installed_copy_without_original", "C:\\Program Files (x86)\\Game\\Sun.exe", {GameCopy},
                 "C:\\Program Files (x86)\\Game\\SUN.INI", true, "C:\\Current", GameCopy},
    LocationCase{"installed_copy_before_current_folder", "C:\\Program Files (x86)\\Game\\Sun.exe",
                 {GameCopy, "./SUN.INI"}, "C:\\Program Files (x86)\\Game\\SUN.INI", true, "C:\\Current", GameCopy},
    LocationCase{"installed_original_with_copy", "C:\\Program Files (x86)\\Game\\Sun.exe",
                 {"C:\\Program Files (x86)\\Game\\SUN.INI"}, "C:\\Program Files (x86)\\Game\\SUN.INI", true,
                 "C:\\Current", GameCopy},
    LocationCase{"current_folder_copy_without_original", std::nullopt, {GameCopy}, "./SUN.INI", true,
                 "C:\\Program Files (x86)\\Game", GameCopy},
    LocationCase{"protected_folder_without_either", "C:\\Program Files (x86)\\Game\\Sun.exe", {}, "./SUN.INI",
                 false, "C:\\Program Files (x86)\\Game", GameCopy}),
    [](const testing::TestParamInfo<LocationCase>& param) { return param.param.name; });

TEST(SettingsLocate, WrongValueTypeIsAnErrorNamingTheValue)
{
    FakeRegistry registry;
    registry.wrongType = true;
    MemoryFileSystem files;
    files.files["./SUN.INI"] = "";
    try {
        (void)locateSettingsFile(registry, files, Store);
        FAIL() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_STREQ(error.what(), "Ungültiger Datentyp für 'InstallPath'");
    }
}

}  // namespace
