// Steam's library list and the game's manifest, read from the text Steam
// writes and from truncated or junk text; the libraries looked at, each
// once and no more of them than the most.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stores/SteamLibrary.h"
#include "tests/files/MemoryFileSystem.h"

namespace {

using namespace std::string_literals;

const std::string TodaysList = R"("libraryfolders"
{
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"label"		""
		"contentid"		"5197146371585371264"
		"totalsize"		"0"
		"apps"
		{
			"228980"		"178900664"
		}
	}
	"1"
	{
		"path"		"D:\\SteamLibrary"
		"label"		"Games"
		"apps"
		{
			"2229880"		"1340245112"
		}
	}
	"2"
	{
		"path"		"E:\\Spiele\\Steam"
	}
}
)";

const std::string ListBefore2021 = R"("LibraryFolders"
{
	"TimeNextStatsReport"		"1634652340"
	"ContentStatsID"		"-1489187468452374385"
	"1"		"D:\\SteamLibrary"
	"2"		"F:\\Steam Games"
}
)";

// Blocks within blocks, `levels` deep, the list's own included.
std::string nested(int levels)
{
    std::string text = "\"libraryfolders\" { \"1\" \"D:\\\\Lib\" ";
    for (int level = 1; level < levels; ++level) {
        text += "\"k\" { ";
    }
    for (int level = 0; level < levels; ++level) {
        text += "} ";
    }
    return text;
}

struct ListCase {
    const char* name;
    std::string text;
    std::vector<std::string> libraries;
    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class SteamLibraryList : public testing::TestWithParam<ListCase> {};

TEST_P(SteamLibraryList, NamesTheLibrariesInOrder)
{
    EXPECT_EQ(steam::libraryFoldersIn(GetParam().text), GetParam().libraries);
}

INSTANTIATE_TEST_SUITE_P(Table, SteamLibraryList, testing::Values(
    ListCase{"todays_tree", TodaysList, {"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary", "E:\\Spiele\\Steam"}},
    ListCase{"before_2021_beside_other_keys", ListBefore2021, {"D:\\SteamLibrary", "F:\\Steam Games"}},
    ListCase{"order_of_the_file", R"("libraryfolders" { "2" "E:\\B" "1" "D:\\A" })", {"E:\\B", "D:\\A"}},
    ListCase{"both_forms_in_one", R"("libraryfolders" { "0" { "path" "C:\\S" } "1" "D:\\L" })", {"C:\\S", "D:\\L"}},
    // An escape that Steam does not write keeps its backslash.
    ListCase{"escapes", R"("libraryfolders" { "1" { "path" "D:\\Lib \"One\"\\x\q" } })", {"D:\\Lib \"One\"\\x\\q"}},
    ListCase{"forward_slashes_and_utf8", "\"libraryfolders\" { \"1\" { \"path\" \"d:/Gry/\xC5\x81ukasz\" } }",
             {"d:/Gry/\xC5\x81ukasz"}},
    ListCase{"byte_order_mark_crlf_and_comments",
             "\xEF\xBB\xBF// written by Steam\r\n\"libraryfolders\"\r\n{ // the list\r\n\t\"1\"\t\"D:\\\\L\"\r\n}\r\n",
             {"D:\\L"}},
    // The mark alone, right before the list's name.
    ListCase{"byte_order_mark_then_the_list", "\xEF\xBB\xBF\"libraryfolders\" { \"1\" \"D:\\\\L\" }", {"D:\\L"}},
    ListCase{"bare_words", "libraryfolders { 1 { path D:\\L } 2 E:/M }", {"D:\\L", "E:/M"}},
    ListCase{"key_in_any_letter_case", R"("LIBRARYFOLDERS" { "1" { "PATH" "D:\\L" } })", {"D:\\L"}},
    ListCase{"only_drive_paths",
             R"("libraryfolders" { "1" "SteamLibrary" "2" "\\\\server\\share" "3" "D:" "4" "D:Games"
                                  "5" "\\\\?\\D:\\L" "6" "" "7" "1:\\L" "8" "D:\\ok" "9" "D:/ok" })",
             {"D:\\ok", "D:/ok"}},
    ListCase{"control_characters",
             "\"libraryfolders\" { \"1\" \"D:\\\\a\x01\" \"2\" \"D:\\\\b\\n\" \"3\" \"D:\\\\c\x1F\" }"s, {}},
    ListCase{"nul_in_a_path", "\"libraryfolders\" { \"1\" \"D:\\\\a\0b\" \"2\" \"E:\\\\c\" }"s, {"E:\\c"}},
    ListCase{"keys_that_are_not_numbers", R"("libraryfolders" { "x1" "D:\\A" "-1" "D:\\B" "1a" "D:\\C" })", {}},
    ListCase{"entry_without_path", R"("libraryfolders" { "1" { "label" "D:\\A" } "2" { "path" { } } })", {}},
    ListCase{"first_path_of_an_entry", R"("libraryfolders" { "1" { "path" "D:\\A" "path" "E:\\B" } })", {"D:\\A"}},
    ListCase{"list_not_at_the_top", R"("root" { "libraryfolders" { "1" "D:\\A" } })", {}},
    ListCase{"first_list_only", R"("libraryfolders" { "1" "D:\\A" } "LibraryFolders" { "1" "E:\\B" })", {"D:\\A"}},
    ListCase{"first_list_after_a_text_of_its_name", R"("libraryfolders" "E:\\B" "libraryfolders" { "1" "D:\\A" })",
             {"D:\\A"}},
    // What lies deeper in an entry names no library; the entries after it do.
    ListCase{"deeper_in_an_entry",
             R"("libraryfolders" { "1" { "apps" { "2" "E:\\B" "path" "F:\\C" } "libraryfolders" { "3" "G:\\D" }
                                         "path" "D:\\A" } "2" "H:\\E" })",
             {"D:\\A", "H:\\E"}},
    ListCase{"path_as_a_block_then_as_a_text", R"("libraryfolders" { "1" { "path" { } "path" "D:\\A" } })", {"D:\\A"}},
    ListCase{"list_as_a_text", R"("libraryfolders" "D:\\A")", {}},
    ListCase{"another_file", R"("AppState" { "appid" "2229880" "installdir" "TS" })", {}},
    ListCase{"empty", "", {}},
    ListCase{"nested_as_deep_as_allowed", nested(32), {"D:\\Lib"}},
    // Text cut short or made of junk is no list at all, even where a
    // library came before the fault.
    ListCase{"cut_in_a_path", TodaysList.substr(0, TodaysList.find("SteamLibrary")), {}},
    ListCase{"cut_before_its_last_brace", TodaysList.substr(0, TodaysList.rfind('}')), {}},
    ListCase{"cut_after_a_key", R"("libraryfolders" { "1" "D:\\A" "2")", {}},
    ListCase{"cut_in_an_escape", R"("libraryfolders" { "1" "D:\\A\)", {}},
    ListCase{"stray_closing_brace", R"("libraryfolders" { "1" "D:\\A" } })", {}},
    ListCase{"opening_brace_for_a_key", R"({ "libraryfolders" { "1" "D:\\A" } })", {}},
    ListCase{"block_without_key", R"("libraryfolders" { { "1" "D:\\A" } })", {}},
    ListCase{"nested_too_deep", nested(33), {}},
    ListCase{"binary_junk", "\x7F" "ELF\x02\x01\x01\0\0\0{\xFF\xFE}}\"\x01"s, {}}),
    [](const testing::TestParamInfo<ListCase>& param) { return param.param.name; });

// The libraries that Steam's folder and its list give, as a list in
// today's form names them: each path as written, its backslashes doubled.
constexpr const char* SteamFolder = "C:\\Steam";
constexpr const char* SteamList = "C:\\Steam\\steamapps\\libraryfolders.vdf";

std::string listNaming(const std::vector<std::string>& paths)
{
    std::string list = "\"libraryfolders\"\n{\n";
    for (std::size_t index = 0; index < paths.size(); ++index) {
        std::string escaped;
        for (const char c : paths[index]) {
            escaped += c == '\\' ? std::string("\\\\") : std::string{c};
        }
        list += "\t\"" + std::to_string(index) + "\"\n\t{\n\t\t\"path\"\t\t\"" + escaped + "\"\n\t}\n";
    }
    return list + "}\n";
}

// D:\Lib<first> to D:\Lib<last>, each spelled by `spelling` from its number.
template <typename Spelling>
std::vector<std::string> numbered(int first, int last, Spelling spelling)
{
    std::vector<std::string> paths;
    for (int number = first; number <= last; ++number) {
        const std::vector<std::string> spelled = spelling(std::to_string(number));
        paths.insert(paths.end(), spelled.begin(), spelled.end());
    }
    return paths;
}

std::vector<std::string> asWritten(const std::string& number) { return {"D:\\Lib" + number}; }

// Each library three times: as written, then in lower case with forward
// slashes and a final one, then in upper case with separators at its end.
std::vector<std::string> withOtherSpellings(const std::string& number)
{
    return {"D:\\Lib" + number, "d:/lib" + number + "/", "D:\\LIB" + number + "\\\\"};
}

std::vector<std::string> steamFolderThen(std::vector<std::string> listed)
{
    listed.insert(listed.begin(), SteamFolder);
    return listed;
}

std::string withoutItsLastBrace(const std::string& list) { return list.substr(0, list.rfind('}')); }

struct LibrariesCase {
    const char* name;
    std::string list;
    std::vector<std::string> libraries;
    friend void PrintTo(const LibrariesCase& c, std::ostream* os) { *os << c.name; }
};

class SteamLibraries : public testing::TestWithParam<LibrariesCase> {};

TEST_P(SteamLibraries, SteamsFolderFirstThenEachListedOnceUpToTheMost)
{
    MemoryFileSystem files;
    files.files[SteamList] = GetParam().list;
    EXPECT_EQ(steam::libraries(SteamFolder, files), GetParam().libraries);
}

INSTANTIATE_TEST_SUITE_P(Table, SteamLibraries, testing::Values(
    LibrariesCase{"as_many_as_the_most", listNaming(numbered(1, 63, asWritten)),
                  steamFolderThen(numbered(1, 63, asWritten))},
    LibrariesCase{"one_more_than_the_most", listNaming(numbered(1, 64, asWritten)),
                  steamFolderThen(numbered(1, 63, asWritten))},
    LibrariesCase{"far_more_than_the_most", listNaming(numbered(1, 1000, asWritten)),
                  steamFolderThen(numbered(1, 63, asWritten))},
    // Another spelling of a library is the same one, and takes no place
    // among the most: the first spelling is the one kept.
    LibrariesCase{"other_spellings_do_not_count", listNaming(numbered(1, 100, withOtherSpellings)),
                  steamFolderThen(numbered(1, 63, asWritten))},
    LibrariesCase{"steams_folder_listed_again",
                  listNaming(steamFolderThen(steamFolderThen({"c:/steam/", "C:\\STEAM\\\\", "D:/Lib1"}))),
                  {SteamFolder, "D:\\Lib1"}},
    // A drive's root keeps its drive, written without its separator so that
    // the folders in it join with exactly one.
    LibrariesCase{"drive_roots", listNaming({"E:\\", "e:/", "E:\\\\", "F:/", "D:\\Lib1"}),
                  {SteamFolder, "E:", "F:", "D:\\Lib1"}},
    // The whole list is read, however many libraries came before: one cut
    // short or with junk after them names none.
    LibrariesCase{"cut_short", listNaming(numbered(1, 3, asWritten)).substr(0, 60), {SteamFolder}},
    LibrariesCase{"cut_short_after_the_most", withoutItsLastBrace(listNaming(numbered(1, 100, asWritten))),
                  {SteamFolder}},
    LibrariesCase{"junk_after_the_most", listNaming(numbered(1, 100, asWritten)) + "}", {SteamFolder}},
    LibrariesCase{"no_list", "", {SteamFolder}}),
    [](const testing::TestParamInfo<LibrariesCase>& param) { return param.param.name; });

TEST(SteamLibraries, GameFolderAtADrivesRoot)
{
    MemoryFileSystem files;
    files.files[SteamList] = listNaming({"E:\\", "F:/"});
    files.files["F:\\steamapps\\appmanifest_2229880.acf"] = R"("AppState" { "installdir" "TS" })";
    std::vector<std::string> gameFolders;
    for (const std::string& library : steam::libraries(SteamFolder, files)) {
        gameFolders.push_back(steam::gameFolderIn(library, files));
    }
    EXPECT_EQ(gameFolders, (std::vector<std::string>{"C:\\Steam\\steamapps\\common\\Command & Conquer Tiberian Sun",
                                                      "E:\\steamapps\\common\\Command & Conquer Tiberian Sun",
                                                      "F:\\steamapps\\common\\TS"}));
}

struct ManifestCase {
    const char* name;
    std::string text;
    std::optional<std::string> folder;
    friend void PrintTo(const ManifestCase& c, std::ostream* os) { *os << c.name; }
};

class SteamGameManifest : public testing::TestWithParam<ManifestCase> {};

TEST_P(SteamGameManifest, NamesOnePlainFolder)
{
    EXPECT_EQ(steam::installFolderIn(GetParam().text), GetParam().folder);
}

std::string manifestWith(const std::string& installDir)
{
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"2229880\"\n\t\"name\"\t\t\"Command & Conquer Tiberian Sun\"\n"
           "\t\"installdir\"\t\t\"" + installDir + "\"\n\t\"StateFlags\"\t\t\"4\"\n"
           "\t\"InstalledDepots\"\n\t{\n\t\t\"2229881\"\n\t\t{\n\t\t\t\"manifest\"\t\t\"1\"\n\t\t}\n\t}\n}\n";
}

INSTANTIATE_TEST_SUITE_P(Table, SteamGameManifest, testing::Values(
    ManifestCase{"as_steam_writes_it", manifestWith("Command & Conquer Tiberian Sun"),
                 "Command & Conquer Tiberian Sun"},
    ManifestCase{"keys_in_any_letter_case", R"("appstate" { "InstallDir" "TS" })", "TS"},
    ManifestCase{"non_ascii_name", manifestWith("Tiberian Sun \xE2\x80\x93 Gold"), "Tiberian Sun \xE2\x80\x93 Gold"},
    ManifestCase{"escaped_quote", R"("AppState" { "installdir" "The \"Sun\"" })", "The \"Sun\""},
    ManifestCase{"installdir_outside_appstate", R"("AppState" { "appid" "1" } "installdir" "TS")", std::nullopt},
    ManifestCase{"installdir_in_a_deeper_block", R"("AppState" { "UserConfig" { "installdir" "TS" } })",
                 std::nullopt},
    ManifestCase{"installdir_as_a_block", R"("AppState" { "installdir" { "a" "b" } })", std::nullopt},
    ManifestCase{"without_installdir", R"("AppState" { "appid" "2229880" })", std::nullopt},
    ManifestCase{"empty_name", manifestWith(""), std::nullopt},
    ManifestCase{"dot", manifestWith("."), std::nullopt},
    ManifestCase{"dot_dot", manifestWith(".."), std::nullopt},
    ManifestCase{"climbing_out", manifestWith("..\\\\..\\\\Windows"), std::nullopt},
    ManifestCase{"two_folders", manifestWith("Games/TS"), std::nullopt},
    ManifestCase{"a_drive", manifestWith("C:\\\\Windows"), std::nullopt},
    ManifestCase{"a_drive_relative", manifestWith("C:TS"), std::nullopt},
    ManifestCase{"line_break", manifestWith("TS\\n"), std::nullopt},
    ManifestCase{"cut_short", manifestWith("TS").substr(0, 80), std::nullopt},
    ManifestCase{"junk", "\"AppState\" { \"installdir\" \"TS\" } }"s, std::nullopt},
    ManifestCase{"empty_file", "", std::nullopt}),
    [](const testing::TestParamInfo<ManifestCase>& param) { return param.param.name; });

}  // namespace
