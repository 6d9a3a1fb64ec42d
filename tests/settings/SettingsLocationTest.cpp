#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "files/SettingsError.h"
#include "settings/SettingsLocation.h"
#include "tests/files/MemoryFileSystem.h"

namespace {

using Values = std::map<std::string, std::string>;

constexpr const char* GameValue = "HKLM\\Software\\Westwood\\Tiberian Sun\\InstallPath";
constexpr const char* SteamUserValue = "HKCU\\Software\\Valve\\Steam\\SteamPath";
constexpr const char* SteamMachineValue = "HKLM\\SOFTWARE\\Valve\\Steam\\InstallPath";
constexpr const char* EaValue = "HKLM\\SOFTWARE\\EA Games\\Command and Conquer Tiberian Sun\\Install Dir";
constexpr const char* EaValue64 = "HKLM64\\SOFTWARE\\EA Games\\Command and Conquer Tiberian Sun\\Install Dir";

// How the search asks whether it runs elevated.
bool standard() { return false; }
bool elevated() { return true; }

// Registry values as a test sets them up, named "HKLM\key\value" (the
// machine's 32-bit view), "HKLM64\key\value" (its 64-bit view) or
// "HKCU\key\value"; a value not set reads as its key being absent, one in
// `wrongType` as a value that is no text. It keeps the order of the reads.
class FakeRegistry : public Registry {
public:
    Values values;
    std::set<std::string> wrongType;
    mutable std::vector<std::string> reads;

    [[nodiscard]] std::optional<std::string> readMachineString(const std::string& key, const std::string& name,
                                                               MachineView view) const override
    {
        return read((view == MachineView::Bits32 ? "HKLM\\" : "HKLM64\\") + key + "\\" + name, name);
    }

    [[nodiscard]] std::optional<std::string> readUserString(const std::string& key,
                                                            const std::string& name) const override
    {
        return read("HKCU\\" + key + "\\" + name, name);
    }

private:
    std::optional<std::string> read(const std::string& value, const std::string& name) const
    {
        reads.push_back(value);
        if (wrongType.contains(value)) {
            throw SettingsError(invalidTypeMessage(name));
        }
        const auto found = values.find(value);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
};

// Which files the search read, whole or in part, and the most bytes it got
// from one; which paths it asked whether a file is there.
class RecordingFileSystem : public MemoryFileSystem {
public:
    mutable std::vector<std::string> reads;
    mutable std::size_t mostBytes = 0;
    mutable std::vector<std::string> probes;

    [[nodiscard]] bool isFile(const std::string& path) const override
    {
        probes.push_back(path);
        return MemoryFileSystem::isFile(path);
    }

    [[nodiscard]] FileContents read(const std::string& path) const override
    {
        return record(path, MemoryFileSystem::read(path));
    }

    [[nodiscard]] FileContents readPart(const std::string& path, std::uint64_t offset,
                                        std::size_t most) const override
    {
        FileContents contents = MemoryFileSystem::read(path);
        contents.bytes = offset < contents.bytes.size() ? contents.bytes.substr(offset, most) : std::string();
        return record(path, std::move(contents));
    }

private:
    FileContents record(const std::string& path, FileContents contents) const
    {
        reads.push_back(path);
        mostBytes = std::max(mostBytes, contents.bytes.size());
        return contents;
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
    if (GetParam().installPath) {
        registry.values[GameValue] = *GetParam().installPath;
    }
    RecordingFileSystem files;
    for (const std::string& path : GetParam().files) {
        files.files[path] = "[Video]\n";
    }
    files.folders.insert("E:\\Folder\\SUN.INI");
    files.currentFolder = GetParam().currentFolder;

    const SettingsLocation location = locateSettingsFile(registry, files, Store, standard);
    EXPECT_EQ(location.SettingsPath, GetParam().expectedPath);
    EXPECT_EQ(location.exists, GetParam().expectedExists);
    EXPECT_EQ(location.virtualCopy, GetParam().expectedCopy);
    // Where the game's entry or the current folder holds the file, nothing
    // else is asked; elsewhere Steam and the EA app are, in that order.
    const std::vector<std::string> oldReads{GameValue};
    const std::vector<std::string> allReads{GameValue, SteamUserValue, SteamMachineValue, EaValue, EaValue64};
    EXPECT_EQ(registry.reads, GetParam().expectedExists ? oldReads : allReads);
    EXPECT_EQ(files.reads, std::vector<std::string>{});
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
    LocationCase{"non_ascii_letters_kept", "C:\\\xC3\x9C" "ber\\SUN.exe", {"C:\\\xC3\x9C" "ber\\SUN.INI"},
                 "C:\\\xC3\x9C" "ber\\SUN.INI", true},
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
    registry.wrongType.insert(GameValue);
    registry.values[SteamUserValue] = "C:/Steam";
    MemoryFileSystem files;
    files.files["./SUN.INI"] = "";
    files.files["C:\\Steam\\steamapps\\common\\Command & Conquer Tiberian Sun\\SUN.INI"] = "";
    try {
        (void)locateSettingsFile(registry, files, Store, standard);
        FAIL() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_STREQ(error.what(), "Ungültiger Datentyp für 'InstallPath'");
    }
}

// Steam's and the EA app's places, looked at once the game's entry and the
// current folder have failed.
constexpr const char* SteamFolder = "C:\\Program Files (x86)\\Steam";
constexpr const char* SteamList = "C:\\Program Files (x86)\\Steam\\steamapps\\libraryfolders.vdf";
constexpr const char* SteamManifest = "C:\\Program Files (x86)\\Steam\\steamapps\\appmanifest_2229880.acf";
constexpr const char* SteamGame = "C:\\Program Files (x86)\\Steam\\steamapps\\common\\TS\\SUN.INI";
constexpr const char* SteamGameCopy =
    "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Steam\\steamapps\\common\\TS\\SUN.INI";
constexpr const char* LibraryManifest = "D:\\SteamLibrary\\steamapps\\appmanifest_2229880.acf";
constexpr const char* LibraryGame = "D:\\SteamLibrary\\steamapps\\common\\TS\\SUN.INI";
constexpr const char* DefaultLibraryGame =
    "D:\\SteamLibrary\\steamapps\\common\\Command & Conquer Tiberian Sun\\SUN.INI";
constexpr const char* EaGame = "E:\\EA Games\\Tiberian Sun\\SUN.INI";

const std::string TwoLibraries = R"("libraryfolders"
{
	"0" { "path" "C:\\Program Files (x86)\\Steam" "apps" { "228980" "1" } }
	"1" { "path" "D:\\SteamLibrary" "apps" { "2229880" "1" } }
})";
const std::string TS = R"("AppState" { "appid" "2229880" "installdir" "TS" })";

// A list in the older form naming the libraries D:\1, D:\2 and so on: `count`
// of them, or as many as `most` bytes hold.
std::string numberedLibraries(std::size_t count, std::size_t most = std::string::npos)
{
    std::string list = "\"libraryfolders\"\n{\n";
    const std::string end = "}\n";
    for (std::size_t number = 1; number <= count; ++number) {
        const std::string line = "\t\"" + std::to_string(number) + "\"\t\"D:\\\\" + std::to_string(number) + "\"\n";
        if (list.size() + line.size() + end.size() > most) {
            break;
        }
        list += line;
    }
    return list + end;
}
constexpr const char* DefaultGameInLib = "\\steamapps\\common\\Command & Conquer Tiberian Sun\\SUN.INI";

struct StoreCase {
    const char* name;
    Values values;
    std::map<std::string, std::string> files;
    std::optional<std::string> expectedPath;  // nullopt: not found
    std::optional<std::string> expectedCopy = std::nullopt;
    std::set<std::string> wrongType = {};
    friend void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }
};

class StoreLocate : public testing::TestWithParam<StoreCase> {};

TEST_P(StoreLocate, FindsTheFirstPlaceThatHoldsTheFile)
{
    FakeRegistry registry;
    registry.values = GetParam().values;
    registry.wrongType = GetParam().wrongType;
    MemoryFileSystem files;
    files.files = GetParam().files;

    const SettingsLocation location = locateSettingsFile(registry, files, Store, standard);
    EXPECT_EQ(location.SettingsPath, GetParam().expectedPath.value_or("./SUN.INI"));
    EXPECT_EQ(location.exists, GetParam().expectedPath.has_value());
    if (GetParam().expectedPath) {
        EXPECT_EQ(location.virtualCopy, GetParam().expectedCopy);
    }
}

const Values UserSteam{{SteamUserValue, "c:/program files (x86)/steam"}};
const std::string UserSteamFolder = "c:\\program files (x86)\\steam";
const Values MachineSteam{{SteamMachineValue, SteamFolder}};

Values with(Values values, const std::string& name, const std::string& value)
{
    values[name] = value;
    return values;
}

INSTANTIATE_TEST_SUITE_P(Table, StoreLocate, testing::Values(
    // Steam's folder as the user's value writes it, lower case and slashes.
    StoreCase{"steam_folder_from_the_user_value", UserSteam,
              {{UserSteamFolder + "\\steamapps\\appmanifest_2229880.acf", TS},
               {UserSteamFolder + "\\steamapps\\common\\TS\\SUN.INI", ""}},
              UserSteamFolder + "\\steamapps\\common\\TS\\SUN.INI",
              "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\program files (x86)\\steam\\steamapps\\common\\TS\\SUN.INI"},
    StoreCase{"steam_folder_from_the_machine_value", MachineSteam, {{SteamManifest, TS}, {SteamGame, ""}}, SteamGame,
              SteamGameCopy},
    StoreCase{"user_value_not_a_drive_path", with(MachineSteam, SteamUserValue, "Steam"),
              {{SteamManifest, TS}, {SteamGame, ""}}, SteamGame, SteamGameCopy},
    StoreCase{"user_value_empty", with(MachineSteam, SteamUserValue, ""), {{SteamManifest, TS}, {SteamGame, ""}},
              SteamGame, SteamGameCopy},
    StoreCase{"user_value_not_text", MachineSteam, {{SteamManifest, TS}, {SteamGame, ""}}, SteamGame, SteamGameCopy,
              {SteamUserValue}},
    StoreCase{"no_steam_folder_is_a_network_path", {{SteamMachineValue, "\\\\server\\Steam"}},
              {{"\\\\server\\Steam\\steamapps\\common\\Command & Conquer Tiberian Sun\\SUN.INI", ""}}, std::nullopt},
    StoreCase{"game_copy_in_the_virtual_store", MachineSteam, {{SteamManifest, TS}, {SteamGameCopy, ""}}, SteamGame,
              SteamGameCopy},
    StoreCase{"second_library", MachineSteam, {{SteamList, TwoLibraries}, {LibraryManifest, TS}, {LibraryGame, ""}},
              LibraryGame},
    StoreCase{"library_before_2021", MachineSteam,
              {{SteamList, R"("LibraryFolders" { "TimeNextStatsReport" "1" "1" "D:\\SteamLibrary" })"},
               {LibraryManifest, TS}, {LibraryGame, ""}},
              LibraryGame},
    StoreCase{"library_with_slashes_and_a_final_one", MachineSteam,
              {{SteamList, R"("libraryfolders" { "1" { "path" "D:/SteamLibrary/" } })"}, {LibraryManifest, TS},
               {LibraryGame, ""}},
              LibraryGame},
    StoreCase{"steam_folder_first", MachineSteam,
              {{SteamList, TwoLibraries}, {SteamManifest, TS}, {SteamGame, ""}, {LibraryManifest, TS},
               {LibraryGame, ""}},
              SteamGame, SteamGameCopy},
    StoreCase{"next_library_where_the_first_lacks_the_file", MachineSteam,
              {{SteamList, TwoLibraries}, {SteamManifest, TS}, {LibraryManifest, TS}, {LibraryGame, ""}},
              LibraryGame},
    StoreCase{"without_manifest_the_usual_folder", MachineSteam, {{SteamList, TwoLibraries}, {DefaultLibraryGame, ""}},
              DefaultLibraryGame},
    StoreCase{"manifest_climbing_out_is_no_manifest", MachineSteam,
              {{SteamList, TwoLibraries},
               {LibraryManifest, R"("AppState" { "installdir" "..\\..\\Game" })"},
               {"D:\\Game\\SUN.INI", ""}},
              std::nullopt},
    StoreCase{"junk_manifest_means_the_usual_folder", MachineSteam,
              {{SteamList, TwoLibraries}, {LibraryManifest, "\x01\x02junk{"}, {DefaultLibraryGame, ""}},
              DefaultLibraryGame},
    StoreCase{"manifest_naming_another_folder", MachineSteam,
              {{SteamList, TwoLibraries}, {LibraryManifest, TS}, {DefaultLibraryGame, ""}}, std::nullopt},
    StoreCase{"junk_list_leaves_steams_folder", MachineSteam,
              {{SteamList, "\"libraryfolders\" { \"1\" \"D:\\\\SteamLibrary\" \x01"}, {LibraryManifest, TS},
               {LibraryGame, ""}},
              std::nullopt},
    StoreCase{"list_cut_short", MachineSteam,
              {{SteamList, TwoLibraries.substr(0, TwoLibraries.size() - 1)}, {LibraryManifest, TS},
               {LibraryGame, ""}},
              std::nullopt},
    StoreCase{"list_larger_than_steam_writes", MachineSteam,
              {{SteamList, TwoLibraries + std::string((1U << 20U) - TwoLibraries.size() + 1, ' ')},
               {LibraryManifest, TS}, {LibraryGame, ""}},
              std::nullopt},
    StoreCase{"list_as_large_as_allowed", MachineSteam,
              {{SteamList, TwoLibraries + std::string((1U << 20U) - TwoLibraries.size(), ' ')},
               {LibraryManifest, TS}, {LibraryGame, ""}},
              LibraryGame},
    StoreCase{"manifest_larger_than_steam_writes", MachineSteam,
              {{SteamList, TwoLibraries}, {LibraryManifest, TS + std::string(1U << 20U, '\n')}, {LibraryGame, ""}},
              std::nullopt},
    // A library at a drive's root: its folders join the drive with one
    // backslash, as the file system knows them.
    StoreCase{"library_at_a_drive_root", MachineSteam,
              {{SteamList, R"("libraryfolders" { "1" { "path" "E:\\" } })"},
               {"E:\\steamapps\\appmanifest_2229880.acf", TS}, {"E:\\steamapps\\common\\TS\\SUN.INI", ""}},
              "E:\\steamapps\\common\\TS\\SUN.INI"},
    StoreCase{"library_at_a_drive_root_without_manifest", MachineSteam,
              {{SteamList, R"("libraryfolders" { "1" { "path" "E:/" } })"}, {std::string("E:") + DefaultGameInLib, ""}},
              std::string("E:") + DefaultGameInLib},
    StoreCase{"steam_folder_at_a_drive_root", {{SteamUserValue, "e:/"}},
              {{"e:\\steamapps\\appmanifest_2229880.acf", TS}, {"e:\\steamapps\\common\\TS\\SUN.INI", ""}},
              "e:\\steamapps\\common\\TS\\SUN.INI"},
    // Steam's folder and the list's first 63 are looked at, no more.
    StoreCase{"last_library_looked_at", MachineSteam,
              {{SteamList, numberedLibraries(100)}, {"D:\\63" + std::string(DefaultGameInLib), ""}},
              "D:\\63" + std::string(DefaultGameInLib)},
    StoreCase{"library_past_the_most", MachineSteam,
              {{SteamList, numberedLibraries(100)}, {"D:\\64" + std::string(DefaultGameInLib), ""}}, std::nullopt},
    StoreCase{"ea_app", {{EaValue, "E:\\EA Games\\Tiberian Sun"}}, {{EaGame, ""}}, EaGame},
    StoreCase{"ea_app_final_separator", {{EaValue, "E:\\EA Games\\Tiberian Sun\\"}}, {{EaGame, ""}}, EaGame},
    StoreCase{"ea_app_forward_slashes", {{EaValue, "E:/EA Games/Tiberian Sun/"}}, {{EaGame, ""}}, EaGame},
    StoreCase{"ea_app_not_a_drive_path", {{EaValue, "Tiberian Sun"}}, {{"Tiberian Sun\\SUN.INI", ""}}, std::nullopt},
    StoreCase{"ea_app_value_not_text", {{EaValue, "E:\\EA Games\\Tiberian Sun"}}, {{EaGame, ""}}, std::nullopt,
              std::nullopt, {EaValue}},
    StoreCase{"ea_app_in_the_64_bit_view_alone", {{EaValue64, "E:\\EA Games\\Tiberian Sun"}}, {{EaGame, ""}}, EaGame},
    StoreCase{"ea_app_32_bit_view_first", {{EaValue, "E:\\EA Games\\Tiberian Sun"}, {EaValue64, "F:\\TS"}},
              {{EaGame, ""}, {"F:\\TS\\SUN.INI", ""}}, EaGame},
    StoreCase{"ea_app_64_bit_view_where_the_32_bit_one_leads_nowhere",
              {{EaValue, "E:\\EA Games\\Tiberian Sun"}, {EaValue64, "F:\\TS"}}, {{"F:\\TS\\SUN.INI", ""}},
              "F:\\TS\\SUN.INI"},
    StoreCase{"ea_app_64_bit_view_where_the_32_bit_one_is_not_text",
              {{EaValue, "E:\\EA Games\\Tiberian Sun"}, {EaValue64, "F:\\TS"}},
              {{EaGame, ""}, {"F:\\TS\\SUN.INI", ""}}, "F:\\TS\\SUN.INI", std::nullopt, {EaValue}},
    StoreCase{"steam_before_the_ea_app", with(MachineSteam, EaValue, "E:\\EA Games\\Tiberian Sun"),
              {{SteamManifest, TS}, {SteamGame, ""}, {EaGame, ""}}, SteamGame, SteamGameCopy},
    StoreCase{"ea_app_where_steam_lacks_the_file", with(MachineSteam, EaValue, "E:\\EA Games\\Tiberian Sun"),
              {{SteamManifest, TS}, {EaGame, ""}}, EaGame},
    StoreCase{"current_folder_before_steam", MachineSteam, {{SteamManifest, TS}, {SteamGame, ""}, {"./SUN.INI", ""}},
              "./SUN.INI"},
    StoreCase{"game_entry_before_steam", with(MachineSteam, GameValue, "F:\\Westwood\\Sun.exe"),
              {{SteamManifest, TS}, {SteamGame, ""}, {"F:\\Westwood\\SUN.INI", ""}}, "F:\\Westwood\\SUN.INI"}),
    [](const testing::TestParamInfo<StoreCase>& param) { return param.param.name; });

// Steam's folder is named twice in its list, in other spellings: looked at
// once. Steam's files are read only after the two first places failed.
TEST(StoreLocate, ReadsEachFileOnceAndOnlyWhenNeeded)
{
    FakeRegistry registry;
    registry.values = UserSteam;
    RecordingFileSystem files;
    files.files[UserSteamFolder + "\\steamapps\\libraryfolders.vdf"] = R"("libraryfolders" {
        "0" { "path" "C:\\Program Files (x86)\\Steam\\" } "1" { "path" "c:/program files (x86)/steam" }
        "2" { "path" "D:\\SteamLibrary" } "3" { "path" "d:\\steamlibrary" } })";
    (void)locateSettingsFile(registry, files, Store, standard);
    EXPECT_EQ(files.reads, (std::vector<std::string>{UserSteamFolder + "\\steamapps\\libraryfolders.vdf",
                                                      UserSteamFolder + "\\steamapps\\appmanifest_2229880.acf",
                                                      LibraryManifest}));

    files.reads.clear();
    files.files["./SUN.INI"] = "";
    (void)locateSettingsFile(registry, files, Store, standard);
    EXPECT_EQ(files.reads, std::vector<std::string>{});
}

// Elevated, the search does not ask Steam's values nor read its files, which
// a standard user can write: the places an administrator put stay.
TEST(StoreLocate, ElevatedRunLooksNowhereAStandardUserCanPlant)
{
    FakeRegistry registry;
    registry.values = with(UserSteam, EaValue, "E:\\EA Games\\Tiberian Sun");
    RecordingFileSystem files;
    files.files[UserSteamFolder + "\\steamapps\\appmanifest_2229880.acf"] = TS;
    files.files[UserSteamFolder + "\\steamapps\\common\\TS\\SUN.INI"] = "";
    files.files[EaGame] = "";
    const SettingsLocation location = locateSettingsFile(registry, files, Store, elevated);
    EXPECT_EQ(location.SettingsPath, EaGame);
    EXPECT_EQ(registry.reads, (std::vector<std::string>{GameValue, EaValue}));
    EXPECT_EQ(files.reads, std::vector<std::string>{});

    registry.reads.clear();
    EXPECT_EQ(locateSettingsFile(registry, files, Store, standard).SettingsPath,
              UserSteamFolder + "\\steamapps\\common\\TS\\SUN.INI");
    EXPECT_EQ(registry.reads, (std::vector<std::string>{GameValue, SteamUserValue}));

    // Where the game's entry or the current folder holds the file, nobody
    // asks whether the process is elevated.
    files.files["./SUN.INI"] = "";
    EXPECT_EQ(locateSettingsFile(registry, files, Store, [] () -> bool { throw std::logic_error("asked"); })
                  .SettingsPath,
              "./SUN.INI");
}

// A file far larger than Steam writes is not read whole, only far enough to
// know that it is too large.
TEST(StoreLocate, ReadsNoMoreOfAHugeFileThanItTakes)
{
    FakeRegistry registry;
    registry.values = MachineSteam;
    RecordingFileSystem files;
    files.files[SteamList] = TwoLibraries + std::string(std::size_t{50} << 20U, ' ');
    files.files[SteamManifest] = TS + std::string(std::size_t{50} << 20U, '\n');
    files.files[LibraryGame] = "";
    files.files[SteamGame] = "";
    const SettingsLocation location = locateSettingsFile(registry, files, Store, standard);
    EXPECT_FALSE(location.exists);
    EXPECT_EQ(files.reads.size(), 2U);
    EXPECT_LE(files.mostBytes, (std::size_t{1} << 20U) + 1);
}

// A list as large as is read, naming more than 50,000 libraries, each a
// folder of its own: the search reads and probes as much as for a list that
// names the most, and no more.
TEST(StoreLocate, LooksAtNoMoreLibrariesThanTheMostInTheLargestList)
{
    const std::string list = numberedLibraries(std::string::npos, std::size_t{1} << 20U);
    ASSERT_GT(list.size(), (std::size_t{1} << 20U) - 20U);
    ASSERT_GT(std::count(list.begin(), list.end(), '\n'), 50000);

    FakeRegistry registry;
    registry.values = MachineSteam;
    RecordingFileSystem files;
    files.files[SteamList] = list;
    files.files["D:\\64" + std::string(DefaultGameInLib)] = "";
    const SettingsLocation location = locateSettingsFile(registry, files, Store, standard);
    EXPECT_FALSE(location.exists);

    // The list, then the manifest of Steam's folder and of the list's first
    // 63 libraries, the last of them D:\63.
    ASSERT_EQ(files.reads.size(), 1U + 64U);
    EXPECT_EQ(files.reads.front(), SteamList);
    EXPECT_EQ(files.reads.back(), "D:\\63\\steamapps\\appmanifest_2229880.acf");
    // The game's settings file in each of these, and its copy where Windows
    // would keep one; the current folder's file and its copy before them.
    EXPECT_LE(files.probes.size(), 2U * (1U + 64U));
    EXPECT_NE(std::find(files.probes.begin(), files.probes.end(), "D:\\63" + std::string(DefaultGameInLib)),
              files.probes.end());
}

}  // namespace
