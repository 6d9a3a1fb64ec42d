#include <gtest/gtest.h>

#include <array>

#include "files/SettingsError.h"
#include "files/VirtualStore.h"
#include "settings/IniFile.h"
#include "tests/files/MemoryFileSystem.h"

namespace {

const VirtualStore Store{
    {"C:\\Program Files", "C:\\Program Files (x86)", "C:\\Windows\\", "C:\\ProgramData",
     // folders named in other languages
     "C:\\Données", "C:\\Programy Łódź", "C:\\Программы", "C:\\Παιχνίδια", "C:\\Мої ігри"},
    "C:\\Users\\Ann\\AppData\\Local\\VirtualStore",
};

struct CopyCase {
    const char* name;
    const char* fullPath;
    const char* copy;  // nullptr: not virtualized
    friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.fullPath; }
};

class CopyPath : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyPath, IsTheStoreFollowedByThePathWithoutItsDrive)
{
    const std::optional<std::string> copy = virtualStoreCopyOf(GetParam().fullPath, Store);
    if (GetParam().copy == nullptr) {
        EXPECT_EQ(copy, std::nullopt);
    } else {
        EXPECT_EQ(copy, std::optional<std::string>(GetParam().copy));
    }
}

constexpr const char* GameCopy = "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Game\\SUN.INI";

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyPath,
    testing::Values(
        CopyCase{"program_files_x86", "C:\\Program Files (x86)\\Game\\SUN.INI", GameCopy},
        CopyCase{"program_files", "C:\\Program Files\\Game\\SUN.INI",
                 "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files\\Game\\SUN.INI"},
        CopyCase{"windows_folder_named_with_a_trailing_separator", "C:\\Windows\\SUN.INI",
                 "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Windows\\SUN.INI"},
        CopyCase{"program_data", "C:\\ProgramData\\Game\\SUN.INI",
                 "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\ProgramData\\Game\\SUN.INI"},
        CopyCase{"letter_case_and_forward_slashes", "c:/PROGRAM FILES (X86)//Game/SUN.INI",
                 "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\PROGRAM FILES (X86)\\Game\\SUN.INI"},
        CopyCase{"long_path_prefix", "\\\\?\\C:\\Program Files (x86)\\Game\\SUN.INI", GameCopy},
        CopyCase{"accented_letters_fold_too", "C:\\DONNÉES\\Game\\SUN.INI",
                 "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\DONNÉES\\Game\\SUN.INI"},
        CopyCase{"polish_letters_fold", "C:\\PROGRAMY łÓDŹ\\Gra\\SUN.INI",
                 "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\PROGRAMY łÓDŹ\\Gra\\SUN.INI"},
        CopyCase{"cyrillic_letters_fold", "C:\\пРОГРАММЫ\\Игра\\SUN.INI",
                 "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\пРОГРАММЫ\\Игра\\SUN.INI"},
        CopyCase{"greek_letters_fold", "C:\\ΠΑΙΧΝΊΔΙΑ\\Tiberian Sun\\SUN.INI",
                 "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\ΠΑΙΧΝΊΔΙΑ\\Tiberian Sun\\SUN.INI"},
        CopyCase{"ukrainian_letters_fold", "C:\\МОЇ ІГРИ\\Tiberian Sun\\SUN.INI",
                 "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\МОЇ ІГРИ\\Tiberian Sun\\SUN.INI"},
        CopyCase{"game_folder_named_outside_the_code_page", "C:\\Program Files (x86)\\Łódź Игра\\SUN.INI",
                 "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Łódź Игра\\SUN.INI"},
        CopyCase{"other_letters_do_not_fold_together", "C:\\Programy ŁódŻ\\Gra\\SUN.INI", nullptr},
        CopyCase{"latin_i_is_not_ukrainian_i", "C:\\Мої iгри\\Tiberian Sun\\SUN.INI", nullptr},
        CopyCase{"unprotected_folder", "C:\\Games\\TS\\SUN.INI", nullptr},
        CopyCase{"longer_name_beside_a_protected_folder", "C:\\Program Files (x86)Old\\SUN.INI", nullptr},
        CopyCase{"other_drive", "D:\\Program Files (x86)\\Game\\SUN.INI", nullptr},
        CopyCase{"network_path", "\\\\server\\Program Files (x86)\\SUN.INI", nullptr},
        CopyCase{"relative_path", "Program Files (x86)\\Game\\SUN.INI", nullptr}),
    [](const testing::TestParamInfo<CopyCase>& testCase) { return testCase.param.name; });

// Every pair of letters in the table of capitals, each way round: a folder
// named in small letters holds a path spelled in capitals, and the reverse.
struct AlphabetCase {
    const char* name;
    const char* small;
    const char* capital;
    friend void PrintTo(const AlphabetCase& c, std::ostream* os) { *os << c.name; }
};

class LetterCase : public testing::TestWithParam<AlphabetCase> {};

TEST_P(LetterCase, EachSmallLetterMatchesItsCapital)
{
    const std::string root = "C:\\Users\\Ann\\AppData\\Local\\VirtualStore";
    const std::string small = GetParam().small;
    const std::string capital = GetParam().capital;
    EXPECT_EQ(virtualStoreCopyOf("C:\\" + capital + "\\SUN.INI", {{"C:\\" + small}, root}),
              std::optional<std::string>(root + "\\" + capital + "\\SUN.INI"));
    EXPECT_EQ(virtualStoreCopyOf("C:\\" + small + "\\SUN.INI", {{"C:\\" + capital}, root}),
              std::optional<std::string>(root + "\\" + small + "\\SUN.INI"));
}

INSTANTIATE_TEST_SUITE_P(
    Alphabets, LetterCase,
    testing::Values(
        AlphabetCase{"latin", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        AlphabetCase{"western", "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ"},
        AlphabetCase{"central_european_and_baltic",
                     "āăąćĉċčďđēĕėęěĝğġģĥħĩīĭįĳĵķĺļľŀłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷźżž",
                     "ĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŹŻŽ"},
        AlphabetCase{"greek", "αβγδεζηθικλμνξοπρστυφχψω", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"},
        AlphabetCase{"greek_with_accents_and_final_sigma", "άέήίόύώϊϋς", "ΆΈΉΊΌΎΏΪΫΣ"},
        AlphabetCase{"russian", "абвгдежзийклмнопрстуфхцчшщъыьэюя", "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
        AlphabetCase{"ukrainian_belarusian_serbian_macedonian", "ѐёђѓєѕіїјљњћќѝўџ", "ЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏ"}),
    [](const testing::TestParamInfo<AlphabetCase>& testCase) { return testCase.param.name; });

constexpr const char* Original = "C:\\Program Files (x86)\\Game\\SUN.INI";
constexpr const char* OriginalFolder = "C:\\Program Files (x86)\\Game";
constexpr const char* CopyFolder = "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Game";
constexpr std::array<IntegerEntry, 2> Chosen{{{"ScreenWidth", 1600}, {"ScreenHeight", 1024}}};

const std::string GameSettings = "; settings\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Sound]\r\nVolume=3";
const std::string Saved = "; settings\r\n[Video]\r\nScreenWidth=1600\r\nScreenHeight=1024\r\n[Sound]\r\nVolume=3";

// A game installed under Program Files (x86), whose copy folder does not
// exist yet.
class ProtectedGameFile : public testing::Test {
protected:
    MemoryFileSystem files;
    TIniFile ini{Original, files, virtualStoreCopyOf(Original, Store)};

    void SetUp() override
    {
        files.files[Original] = GameSettings;
        files.missing.insert(CopyFolder);
    }
};

TEST_F(ProtectedGameFile, DeniedSaveGoesToANewCopyWithEveryOtherByteKept)
{
    files.denied.insert(OriginalFolder);
    constexpr unsigned HiddenAndSystem = 0x6;
    files.attributes[Original] = HiddenAndSystem;
    EXPECT_EQ(ini.path(), Original);
    ini.writeIntegers("Video", Chosen);
    EXPECT_EQ(files.files[GameCopy], Saved);
    EXPECT_EQ(files.attributes[GameCopy], HiddenAndSystem) << "the copy takes the original's attributes";
    EXPECT_EQ(files.files[Original], GameSettings);
    EXPECT_TRUE(files.folders.contains(CopyFolder));
    // From now on the copy is the file, as it is for the game.
    EXPECT_EQ(ini.path(), GameCopy);
    EXPECT_EQ(ini.readInteger("Video", "ScreenWidth", 640), 1600);
}

TEST_F(ProtectedGameFile, ExistingCopyIsReadAndWrittenAndTheOriginalLeftAlone)
{
    files.missing.clear();
    files.files[GameCopy] = "[Video]\nScreenWidth=800\nScreenHeight=600\n";
    EXPECT_EQ(ini.readInteger("Video", "ScreenWidth", 640), 800);
    EXPECT_EQ(ini.readInteger("Video", "ScreenHeight", 400), 600);
    ini.writeIntegers("Video", Chosen);
    EXPECT_EQ(files.files[GameCopy], "[Video]\nScreenWidth=1600\nScreenHeight=1024\n");
    EXPECT_EQ(files.files[Original], GameSettings);
}

TEST_F(ProtectedGameFile, CopyWithoutOriginalIsReadAndWrittenAndNoOriginalIsMade)
{
    files.files.erase(Original);
    files.missing.clear();
    files.files[GameCopy] = GameSettings;
    EXPECT_EQ(ini.readInteger("Video", "ScreenWidth", 640), 1024);
    ini.writeIntegers("Video", Chosen);
    EXPECT_EQ(files.files[GameCopy], Saved);
    EXPECT_FALSE(files.files.contains(Original));
}

TEST_F(ProtectedGameFile, WritableOriginalWithoutCopyIsWrittenInPlace)
{
    ini.writeIntegers("Video", Chosen);
    EXPECT_EQ(files.files[Original], Saved);
    EXPECT_FALSE(files.files.contains(GameCopy));
    EXPECT_FALSE(files.folders.contains(CopyFolder));
}

TEST_F(ProtectedGameFile, AnyOtherFailureWritesNothingAnywhere)
{
    files.refuseSaves = true;  // read-only, held open, disk full: not a matter of access
    EXPECT_THROW(ini.writeIntegers("Video", Chosen), SettingsError);
    EXPECT_EQ(files.files[Original], GameSettings);
    EXPECT_FALSE(files.files.contains(GameCopy));
    EXPECT_FALSE(files.folders.contains(CopyFolder));
    EXPECT_EQ(files.saves, 0);
}

TEST_F(ProtectedGameFile, FailedSaveOfTheCopyWritesNothingAnywhere)
{
    files.denied.insert(OriginalFolder);
    files.denied.insert(CopyFolder);
    EXPECT_THROW(ini.writeIntegers("Video", Chosen), SettingsError);
    EXPECT_EQ(files.files[Original], GameSettings);
    EXPECT_FALSE(files.files.contains(GameCopy));
    EXPECT_EQ(files.saves, 0);
}

TEST_F(ProtectedGameFile, DeniedCopyIsNotRedirectedFurther)
{
    files.missing.clear();
    files.files[GameCopy] = GameSettings;
    files.denied.insert(CopyFolder);
    EXPECT_THROW(ini.writeIntegers("Video", Chosen), AccessDenied);
    EXPECT_EQ(files.files[GameCopy], GameSettings);
    EXPECT_EQ(files.files[Original], GameSettings);
}

TEST(UnprotectedGameFile, DeniedSaveIsAnErrorAndNoCopyIsMade)
{
    MemoryFileSystem files;
    const std::string path = "C:\\Games\\TS\\SUN.INI";
    files.files[path] = GameSettings;
    files.denied.insert("C:\\Games\\TS");
    TIniFile ini(path, files, virtualStoreCopyOf(path, Store));
    EXPECT_THROW(ini.writeIntegers("Video", Chosen), AccessDenied);
    EXPECT_EQ(files.files.size(), 1U);
    EXPECT_EQ(files.files[path], GameSettings);
}

}  // namespace
