// A standard user and a game folder under Program Files that this user may
// not write, as on Windows. The program's save is denied there, so it goes to
// the copy in the user's VirtualStore, where the game will look from then on.
// Runs only through scripts/as-standard-user, which prepares the folder
// (Wine lets root write anywhere) and names it in RC_DENIED_GAME.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

#include "Driver.h"
#include "tests/files/TempFolder.h"

namespace {

const std::string Original = "; Tiberian Sun\r\n[Video]\r\nScreenWidth=1024\r\n  ScreenHeight = 768 \r\n[Sound]\r\nVolume=3";
// The game's renderer, whose list has the size the tests save unless a test
// says otherwise.
const std::string RendererFile = "SupportedResolutions = native, 1152x864\r\n";

class DeniedFolderTest : public testing::Test {
protected:
    GameRegistration registration;
    TempFolder elsewhere;  // the working folder: no settings file there
    std::filesystem::path game;
    std::filesystem::path copyFolder;

    void SetUp() override
    {
        const char* folder = std::getenv("RC_DENIED_GAME");
        ASSERT_NE(folder, nullptr) << "run through scripts/as-standard-user";
        game = folder;
        copyFolder = std::filesystem::path(systemFolder(CSIDL_LOCAL_APPDATA)) / "VirtualStore" / game.relative_path();
        // The file may be written, its folder may not: new names are refused.
        writeFile(game / "SUN.INI", Original);
        ASSERT_EQ(readFile(game / "SUN.INI"), Original);
        writeFile(game / "DDrawCompat.ini", RendererFile);
        const HANDLE probe = CreateFileA((game / "probe").string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_EQ(probe, INVALID_HANDLE_VALUE) << "this account may write in the game folder";
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        registration.setInstallPath((game / "Sun.exe").string());
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(systemFolder(CSIDL_LOCAL_APPDATA)) / "VirtualStore", ignored);
    }

    static std::vector<std::string> namesIn(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DeniedFolderTest, SaveGoesToANewCopyWithEveryOtherByteKept)
{
    saveTheNextChoice(Program(elsewhere.path()), 4);  // the original's 1024 x 768, then 1152 x 864
    EXPECT_EQ(readFile(copyFolder / "SUN.INI"),
              "; Tiberian Sun\r\n[Video]\r\nScreenWidth=1152\r\n  ScreenHeight = 864 \r\n[Sound]\r\nVolume=3");
    EXPECT_EQ(namesIn(copyFolder), std::vector<std::string>{"SUN.INI"});
    EXPECT_EQ(readFile(game / "SUN.INI"), Original);
    EXPECT_EQ(namesIn(game), (std::vector<std::string>{"DDrawCompat.ini", "SUN.INI"}));

    // The next run finds the copy and shows what was saved.
    const Program again(elsewhere.path());
    const HWND shown = again.waitForWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(checkedBecomes(shown, 5), std::vector<int>{5}) << "the copy's 1152 x 864";
    pressKey(VK_ESCAPE);
    EXPECT_EQ(again.waitForExit(), std::optional<DWORD>(0));
}

TEST_F(DeniedFolderTest, CopyThatCannotBeMadeIsReportedAndNothingIsWritten)
{
    // A file stands where the copy's folder would go.
    std::filesystem::create_directories(copyFolder.parent_path());
    writeFile(copyFolder, "in the way");
    const Program program(elsewhere.path());
    ASSERT_NE(program.waitForWindow(), nullptr);
    pressKey(VK_DOWN);
    pressKey(VK_RETURN);
    expectSaveRefused(program);
    EXPECT_EQ(readFile(copyFolder), "in the way");
    EXPECT_EQ(readFile(game / "SUN.INI"), Original);
    EXPECT_EQ(namesIn(game), (std::vector<std::string>{"DDrawCompat.ini", "SUN.INI"}));
}

// The renderer runs inside the game's process and reads the game's copies
// too: its file gets a copy beside the copy of SUN.INI.
TEST_F(DeniedFolderTest, RenderersFileGetsItsCopyBesideTheSettingsCopy)
{
    writeFile(game / "DDrawCompat.ini", "SupportedResolutions = 640x480, 800x600\r\n");
    saveTheNextChoice(Program(elsewhere.path()), 4);
    EXPECT_EQ(readFile(copyFolder / "DDrawCompat.ini"), "SupportedResolutions = 640x480, 800x600, 1152x864\r\n");
    EXPECT_EQ(readFile(game / "DDrawCompat.ini"), "SupportedResolutions = 640x480, 800x600\r\n");
    EXPECT_EQ(namesIn(copyFolder), (std::vector<std::string>{"DDrawCompat.ini", "SUN.INI"}));
    EXPECT_EQ(readFile(copyFolder / "SUN.INI"),
              "; Tiberian Sun\r\n[Video]\r\nScreenWidth=1152\r\n  ScreenHeight = 864 \r\n[Sound]\r\nVolume=3");
}

// SUN.INI with 800 x 600, and the renderer's list as the game ships it, in
// a game folder that scripts/as-standard-user made and named in `variable`,
// which the game's registry entry then names. Empty where it made none.
const std::string Settings800 = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n";
const std::string ShippedList = "SupportedResolutions = 640x480, 800x600\r\n";
std::filesystem::path laidOutGame(const char* variable, GameRegistration& registration)
{
    const char* folder = std::getenv(variable);
    if (folder == nullptr) {
        return {};
    }
    const std::filesystem::path game = folder;
    writeFile(game / "SUN.INI", Settings800);
    writeFile(game / "DDrawCompat.ini", ShippedList);
    registration.setInstallPath((game / "Sun.exe").string());
    return game;
}

// A game folder that this account may not list, though it may read and
// write the files in it (RC_UNLISTED_GAME). A process's own file may be
// there unseen, so the save is never made as if the folder were empty: it
// stops before it writes anything, and the box names the folder, as the
// tip does before.
TEST(UnlistedFolderTest, SaveStopsAndNamesTheFolder)
{
    GameRegistration registration;
    const std::filesystem::path game = laidOutGame("RC_UNLISTED_GAME", registration);
    ASSERT_FALSE(game.empty()) << "run through scripts/as-standard-user";
    const std::string processList = "SupportedResolutions = 1024x768\r\n";
    writeFile(game / "DDrawCompat-game.ini", processList);
    WIN32_FIND_DATAW found{};
    ASSERT_EQ(FindFirstFileW((game / "*").c_str(), &found), INVALID_HANDLE_VALUE) << "this account may list it";
    const TempFolder elsewhere;
    const Program program(elsewhere.path());  // 800 x 600 checked, then 960 x 720, which no list has
    EXPECT_EQ(tipForTheNextChoice(program), L"Writes " + (game / "SUN.INI").wstring() +
                                              L"\r\nbut not while this folder cannot be listed:\r\n" + game.wstring());
    pressKey(VK_RETURN);
    expectSaveRefusedForFolder(program, game.string());
    EXPECT_EQ(readFile(game / "SUN.INI"), Settings800);
    EXPECT_EQ(readFile(game / "DDrawCompat.ini"), ShippedList);
    EXPECT_EQ(readFile(game / "DDrawCompat-game.ini"), processList);
}

// A renderer file that this account may not read, in a game folder that it
// may list and write (RC_UNREADABLE_GAME): a game run as administrator may
// still read it, so it is never taken for an empty one. The tip names it,
// and the save stops before it writes anything, naming it too.
TEST(UnreadableRendererFileTest, TipAndSaveNameTheFile)
{
    GameRegistration registration;
    const std::filesystem::path game = laidOutGame("RC_UNREADABLE_GAME", registration);
    ASSERT_FALSE(game.empty()) << "run through scripts/as-standard-user";
    const std::filesystem::path processFile = game / "DDrawCompat-game.ini";
    ASSERT_EQ(CreateFileW(processFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE)
        << "this account may read it";
    const TempFolder elsewhere;
    const Program program(elsewhere.path());  // 800 x 600 checked, then 960 x 720, which no list has
    EXPECT_EQ(tipForTheNextChoice(program), L"Writes " + (game / "SUN.INI").wstring() +
                                              L"\r\nbut not while this file cannot be read:\r\n" +
                                              processFile.wstring());
    pressKey(VK_RETURN);
    expectSaveRefused(program, processFile.string());
    EXPECT_EQ(readFile(game / "SUN.INI"), Settings800);
    EXPECT_EQ(readFile(game / "DDrawCompat.ini"), ShippedList);
}

}  // namespace
