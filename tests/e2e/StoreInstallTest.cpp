// The game as most players have it today, from Steam or the EA app, with the
// program started where the game is not: from Downloads, say. The program
// finds the game through the store's registry values and files, which it
// only reads, and only when the game's own entry and the current folder
// fail. Steam's files that are junk find nothing, and the program says the
// game is not found, as it always has.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "Driver.h"
#include "tests/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string Settings = "; Tiberian Sun\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
const std::string Saved = "; Tiberian Sun\r\n[Video]\r\nScreenWidth=1152\r\nScreenHeight=864\r\n";
const std::string CurrentSettings = "[Video]\r\nScreenWidth=640\r\nScreenHeight=480\r\n";

// The game's folder name in its manifest: Steam's files are UTF-8.
const std::string GameFolderName = "Tiberian Sun \xC5\x81\xC3\xA9";

// UTF-8 paths and names, as the program's own code takes them.
fs::path pathOf(const std::string& utf8) { return {std::u8string(utf8.begin(), utf8.end())}; }
std::string utf8Of(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

void writeAt(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    writeFile(path, bytes);
}

// Every file under the folder and its bytes, to show what a run changed.
std::map<fs::path, std::string> filesUnder(const fs::path& folder)
{
    std::map<fs::path, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            found[entry.path()] = readFile(entry.path());
        }
    }
    return found;
}

// A path as a Steam file writes it: each backslash doubled.
std::string escaped(const fs::path& path)
{
    std::string text;
    for (const char c : utf8Of(path)) {
        text += c == '\\' ? std::string("\\\\") : std::string{c};
    }
    return text;
}

// A path as Steam's registry value has it: lower case, forward slashes.
std::string asSteamPath(const fs::path& path)
{
    std::string text = utf8Of(path);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c == '\\' ? '/' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

std::string libraryList(const std::vector<fs::path>& libraries)
{
    std::string list = "\"libraryfolders\"\n{\n";
    for (std::size_t index = 0; index < libraries.size(); ++index) {
        list += "\t\"" + std::to_string(index) + "\"\n\t{\n\t\t\"path\"\t\t\"" + escaped(libraries[index]) +
                "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"2229880\"\t\t\"1340245112\"\n\t\t}\n\t}\n";
    }
    return list + "}\n";
}

std::string manifest(const std::string& installDir)
{
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"2229880\"\n\t\"name\"\t\t\"Command & Conquer Tiberian Sun\"\n"
           "\t\"installdir\"\t\t\"" + installDir + "\"\n\t\"StateFlags\"\t\t\"4\"\n}\n";
}

// Steam's and the EA app's registry values, as their installers write them,
// in UTF-16; none before a test and none after it.
class StoreRegistration {
public:
    StoreRegistration() { clear(); }
    StoreRegistration(const StoreRegistration&) = delete;
    StoreRegistration& operator=(const StoreRegistration&) = delete;
    ~StoreRegistration() { clear(); }

    static void setSteamUserPath(const std::string& path)
    {
        set(HKEY_CURRENT_USER, 0, L"Software\\Valve\\Steam", L"SteamPath", path);
    }
    static void setSteamMachinePath(const std::string& path)
    {
        set(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"SOFTWARE\\Valve\\Steam", L"InstallPath", path);
    }
    static void setEaFolder(const std::string& path, REGSAM view = KEY_WOW64_32KEY)
    {
        set(HKEY_LOCAL_MACHINE, view, L"SOFTWARE\\EA Games\\Command and Conquer Tiberian Sun", L"Install Dir", path);
    }

private:
    static void set(HKEY root, REGSAM view, const wchar_t* keyName, const wchar_t* name, const std::string& value)
    {
        const std::wstring text = wideFromUtf8(value);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, keyName, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static void clear()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam");
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Valve");  // only when nothing else is left in it
        for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            for (const wchar_t* key : {L"SOFTWARE\\Valve\\Steam", L"SOFTWARE\\Valve",
                                       L"SOFTWARE\\EA Games\\Command and Conquer Tiberian Sun", L"SOFTWARE\\EA Games"}) {
                RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, view, 0);
            }
        }
    }
};

class StoreInstallTest : public testing::Test {
protected:
    TempFolder downloads;  // where the player starts the program: nothing of the game
    TempFolder steam;      // Steam's own folder, its first library
    TempFolder library;    // a second library, on another drive as a rule
    GameRegistration registration;
    StoreRegistration stores;

    [[nodiscard]] fs::path gameIn(const TempFolder& folder, const std::string& name = GameFolderName) const
    {
        return folder.path() / "steamapps" / "common" / pathOf(name);
    }

    // Steam with both libraries listed, the game in the second one.
    void installInSecondLibrary() const
    {
        writeAt(steam.path() / "steamapps" / "libraryfolders.vdf", libraryList({steam.path(), library.path()}));
        writeAt(library.path() / "steamapps" / "appmanifest_2229880.acf", manifest(GameFolderName));
        writeAt(gameIn(library) / "SUN.INI", Settings);
    }

    [[nodiscard]] std::map<fs::path, std::string> steamFiles() const
    {
        std::map<fs::path, std::string> files = filesUnder(steam.path());
        files.merge(filesUnder(library.path()));
        return files;
    }
};

// Steam's folder from the user's value (lower case, forward slashes) or,
// without it, from the machine's.
class SteamFolderValue : public StoreInstallTest, public testing::WithParamInterface<bool> {};

TEST_P(SteamFolderValue, GameInTheSecondLibraryIsFoundAndSavedWithItsRenderer)
{
    installInSecondLibrary();
    if (GetParam()) {
        StoreRegistration::setSteamUserPath(asSteamPath(steam.path()));
    } else {
        StoreRegistration::setSteamMachinePath(utf8Of(steam.path()));
    }
    // The game's renderer, as the Steam release ships it: found in the same
    // folder, and given the size too.
    writeAt(gameIn(library) / "DDrawCompat.ini", "[DDrawCompat]\r\nSupportedResolutions = 640x480, 800x600\r\n");
    std::map<fs::path, std::string> expected = steamFiles();
    expected[gameIn(library) / "SUN.INI"] = Saved;
    expected[gameIn(library) / "DDrawCompat.ini"] =
        "[DDrawCompat]\r\nSupportedResolutions = 640x480, 800x600, 1152x864\r\n";

    const Program program(downloads.path(), {}, Rights::Standard);
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    const std::wstring tip = tipOf(program, control(window, OKButtonId));
    EXPECT_NE(tip.find(wideFromUtf8(utf8Of(gameIn(library) / "SUN.INI"))), std::wstring::npos)
        << "the tip names the file a save writes";
    saveTheNextChoice(program, 4);
    EXPECT_EQ(steamFiles(), expected) << "only the game's SUN.INI and its renderer's list change";
    EXPECT_EQ(downloads.names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Steam, SteamFolderValue, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& user) {
                             return user.param ? "UsersSteamPath" : "MachinesInstallPath";
                         });

TEST_F(StoreInstallTest, GameInSteamsFolderWithoutManifestIsInItsUsualFolder)
{
    writeAt(gameIn(steam, "Command & Conquer Tiberian Sun") / "SUN.INI", Settings);
    StoreRegistration::setSteamUserPath(asSteamPath(steam.path()));
    saveTheNextChoice(Program(downloads.path(), {}, Rights::Standard), 4);
    EXPECT_EQ(readFile(gameIn(steam, "Command & Conquer Tiberian Sun") / "SUN.INI"), Saved);
}

// The EA app's entry in the 32-bit view, where its installer writes it, or
// in the 64-bit view alone, where other installers of the game write it.
class EaAppEntry : public StoreInstallTest, public testing::WithParamInterface<REGSAM> {};

TEST_P(EaAppEntry, GameInTheEaAppsFolderIsFoundAndSaved)
{
    const TempFolder ea;
    ea.write("SUN.INI", Settings);
    StoreRegistration::setEaFolder(utf8Of(ea.path()), GetParam());
    saveTheNextChoice(Program(downloads.path()), 4);
    EXPECT_EQ(ea.read("SUN.INI"), Saved);
    EXPECT_EQ(downloads.names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Views, EaAppEntry, testing::Values(REGSAM{KEY_WOW64_32KEY}, REGSAM{KEY_WOW64_64KEY}),
                         [](const testing::TestParamInfo<REGSAM>& view) {
                             return view.param == KEY_WOW64_32KEY ? "Bits32" : "Bits64Alone";
                         });

// An elevated run ("Run as administrator"; under older Wine, every program) does
// not follow Steam's value in the user's registry nor its library list,
// which a standard user can write: it finds the game through the EA app's
// machine-wide entry. A standard user's run finds it in Steam's library.
TEST_F(StoreInstallTest, ElevatedRunLooksNowhereAStandardUserCanPlant)
{
    installInSecondLibrary();
    StoreRegistration::setSteamUserPath(asSteamPath(steam.path()));
    const TempFolder ea;
    ea.write("SUN.INI", Settings);
    StoreRegistration::setEaFolder(utf8Of(ea.path()));
    const std::map<fs::path, std::string> steamBefore = steamFiles();

    saveTheNextChoice(Program(downloads.path(), {}, Rights::Elevated), 4);
    EXPECT_EQ(ea.read("SUN.INI"), Saved);
    EXPECT_EQ(steamFiles(), steamBefore) << "the elevated run followed Steam's files";

    ea.write("SUN.INI", Settings);
    saveTheNextChoice(Program(downloads.path(), {}, Rights::Standard), 4);
    EXPECT_EQ(readFile(gameIn(library) / "SUN.INI"), Saved) << "the standard user's run did not find Steam's game";
    EXPECT_EQ(ea.read("SUN.INI"), Settings);
}

TEST_F(StoreInstallTest, CurrentFolderWinsAndSteamsInstallKeepsEveryByte)
{
    installInSecondLibrary();
    StoreRegistration::setSteamUserPath(asSteamPath(steam.path()));
    const std::map<fs::path, std::string> before = steamFiles();
    downloads.write("SUN.INI", CurrentSettings);

    saveTheNextChoice(Program(downloads.path(), {}, Rights::Standard), 1);
    EXPECT_EQ(downloads.read("SUN.INI"), "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n");
    EXPECT_EQ(steamFiles(), before);
}

// Steam's files as they should never be: the game lies where they would
// lead, yet none is followed, and the program ends as where no game is.
struct HostileSteam {
    const char* name;
    // "@" stands for the second library's path, "%" for the way to it from
    // the program's current folder, each escaped.
    std::string list;
    std::string manifest;  // in the second library
    friend void PrintTo(const HostileSteam& c, std::ostream* os) { *os << c.name; }
};

std::string withLibrary(std::string text, const fs::path& library)
{
    for (std::size_t at; (at = text.find_first_of("@%")) != std::string::npos;) {
        text.replace(at, 1, escaped(text[at] == '@' ? library : ".." / library.filename()));
    }
    return text;
}

const std::string GoodList = "\"libraryfolders\" { \"1\" { \"path\" \"@\" } }";

class HostileSteamFiles : public StoreInstallTest, public testing::WithParamInterface<HostileSteam> {};

TEST_P(HostileSteamFiles, FindNothing)
{
    writeAt(steam.path() / "steamapps" / "libraryfolders.vdf", withLibrary(GetParam().list, library.path()));
    writeAt(library.path() / "steamapps" / "appmanifest_2229880.acf", GetParam().manifest);
    writeAt(gameIn(library) / "SUN.INI", Settings);
    writeAt(library.path() / "SUN.INI", Settings);  // where a manifest climbing out of its folder leads
    StoreRegistration::setSteamUserPath(asSteamPath(steam.path()));
    const std::map<fs::path, std::string> before = steamFiles();

    expectNotFound(Program(downloads.path(), {}, Rights::Standard));
    EXPECT_EQ(steamFiles(), before);
    EXPECT_EQ(downloads.names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileSteamFiles,
    testing::Values(
        HostileSteam{"junk_list", "\x7F" "ELF\x02\x01\x01\0\0\0{\xFF\xFE}}\"\x01"s,
                     manifest(GameFolderName)},
        HostileSteam{"list_cut_short", GoodList.substr(0, GoodList.size() - 2), manifest(GameFolderName)},
        HostileSteam{"list_over_a_megabyte", GoodList + std::string(1U << 20U, ' '), manifest(GameFolderName)},
        HostileSteam{"library_not_a_drive_path", "\"libraryfolders\" { \"1\" { \"path\" \"%\" } }",
                     manifest(GameFolderName)},
        HostileSteam{"manifest_climbing_out", GoodList, manifest("..\\\\..")}),
    [](const testing::TestParamInfo<HostileSteam>& param) { return param.param.name; });

// The CnCNet client in the game's folder, wherever that folder was found:
// the window says that the client sets the size; the save works as ever.
enum class FoundBy { Steam, GameEntry, CurrentFolder };

struct ClientCase {
    const char* name;
    FoundBy foundBy;
    bool clientInGameFolder;    // else beside the program, which is not the game's folder
    bool clientFileIsAFolder;   // a folder with the client file's name
    bool noteShown;
    WORD key;                   // Esc keeps the file; Enter saves the next choice
    friend void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }
};

class ClientNote : public StoreInstallTest, public testing::WithParamInterface<ClientCase> {};

TEST_P(ClientNote, ShowsWhereTheGamesFolderHoldsTheClient)
{
    const ClientCase& c = GetParam();
    const TempFolder installed;  // for the game's entry
    fs::path game;
    switch (c.foundBy) {
    case FoundBy::Steam:
        installInSecondLibrary();
        StoreRegistration::setSteamUserPath(asSteamPath(steam.path()));
        game = gameIn(library);
        break;
    case FoundBy::GameEntry:
        installed.write("SUN.INI", Settings);
        registration.setInstallPath(installed.file("Sun.exe"));
        game = installed.path();
        break;
    case FoundBy::CurrentFolder:
        downloads.write("SUN.INI", Settings);
        game = downloads.path();
        break;
    }
    const fs::path client = (c.clientInGameFolder ? game : downloads.path()) / "Resources" / "ClientDefinitions.ini";
    if (c.clientFileIsAFolder) {
        fs::create_directories(client);
    } else {
        writeAt(client, "[Settings]\r\nMainMenuMusicName=mainmenu\r\n");
    }

    const Program program(downloads.path(), {}, Rights::Standard);
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(checkedBecomes(window, 4), std::vector<int>{4});
    const std::vector<std::string> lines{"The CnCNet client in this folder", "sets the size each time it starts",
                                         "a game: set the size in its options."};
    for (int line = 0; line < 3; ++line) {
        const HWND label = control(window, 115 + line);
        if (c.noteShown) {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(textOf(label), lines[static_cast<std::size_t>(line)]);
        } else {
            EXPECT_EQ(label, nullptr);
        }
    }
    EXPECT_EQ(control(window, ResolutionNoteId), nullptr) << "the size is one of the ten";
    if (c.key == VK_RETURN) {
        pressKey(VK_DOWN);
    }
    pressKey(c.key);
    EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(readFile(game / "SUN.INI"), c.key == VK_RETURN ? Saved : Settings);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClientNote,
    testing::Values(ClientCase{"steam_folder_saved", FoundBy::Steam, true, false, true, VK_RETURN},
                    ClientCase{"game_entry_escape", FoundBy::GameEntry, true, false, true, VK_ESCAPE},
                    ClientCase{"current_folder_saved", FoundBy::CurrentFolder, true, false, true, VK_RETURN},
                    ClientCase{"beside_the_program_not_the_game", FoundBy::GameEntry, false, false, false, VK_ESCAPE},
                    ClientCase{"folder_of_the_files_name", FoundBy::Steam, true, true, false, VK_RETURN}),
    [](const testing::TestParamInfo<ClientCase>& param) { return param.param.name; });

}  // namespace
