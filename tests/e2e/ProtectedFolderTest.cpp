// A game installed under Program Files (x86), as the bundled and store
// editions are. Windows gives the game, a legacy program, its own copy of a
// settings file there once it may not write the original; the program must
// then show and edit that copy. Wine makes no such copies, so the tests lay
// the copy out by hand where Windows would.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "Driver.h"
#include "tests/files/TempFolder.h"

namespace {

const std::string Original = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Sound]\r\nVolume=3\r\n";
const std::string Copy = "; the game's own copy\r\n[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n";
const std::string CopySaved = "; the game's own copy\r\n[Video]\r\nScreenWidth=960\r\nScreenHeight=720\r\n";

class ProtectedFolderTest : public testing::Test {
protected:
    TempFolder game{systemFolder(CSIDL_PROGRAM_FILESX86)};
    GameRegistration registration;
    // %LOCALAPPDATA%\VirtualStore, then the game folder's path without its drive.
    const std::filesystem::path copyFolder =
        std::filesystem::path(systemFolder(CSIDL_LOCAL_APPDATA)) / "VirtualStore" / game.path().relative_path();

    void SetUp() override
    {
        game.write("SUN.INI", Original);
        std::filesystem::create_directories(copyFolder);
        writeFile(copyFolder / "SUN.INI", Copy);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(copyFolder, ignored);
    }

    // Shows the copy's 800 x 600, moves down to 960 x 720 and saves.
    static void chooseAndSave(const Program& program) { saveTheNextChoice(program, 2); }
};

TEST_F(ProtectedFolderTest, GameFoundThroughTheRegistryIsEditedInItsCopy)
{
    registration.setInstallPath(game.file("Sun.exe"));
    TempFolder elsewhere;
    chooseAndSave(Program(elsewhere.path()));
    EXPECT_EQ(readFile(copyFolder / "SUN.INI"), CopySaved);
    EXPECT_EQ(game.read("SUN.INI"), Original);
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
}

TEST_F(ProtectedFolderTest, GameInTheCurrentFolderIsEditedInItsCopy)
{
    // Started in the game folder: the path is relative, taken from the
    // current folder, whose spelling Windows compares without regard to case.
    std::wstring folder = game.path().wstring();
    CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    chooseAndSave(Program(folder));
    EXPECT_EQ(readFile(copyFolder / "SUN.INI"), CopySaved);
    EXPECT_EQ(game.read("SUN.INI"), Original);
}

TEST_F(ProtectedFolderTest, ShortNamesOfTheFoldersAreTheSameFolders)
{
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameW(game.path().c_str(), shortName, MAX_PATH), 0U);
    ASSERT_NE(std::wstring(shortName).find(L'~'), std::wstring::npos);  // PROGRA~2 and the like
    chooseAndSave(Program(shortName));
    EXPECT_EQ(readFile(copyFolder / "SUN.INI"), CopySaved);
    EXPECT_EQ(game.read("SUN.INI"), Original);
}

// The game made the file on its first save and Windows put it in the store:
// nothing stands at the original place, yet the game sees the file there.
TEST_F(ProtectedFolderTest, CopyWithoutOriginalIsFoundThroughTheRegistry)
{
    std::filesystem::remove(game.path() / "SUN.INI");
    registration.setInstallPath(game.file("Sun.exe"));
    TempFolder elsewhere;
    chooseAndSave(Program(elsewhere.path()));
    EXPECT_EQ(readFile(copyFolder / "SUN.INI"), CopySaved);
    EXPECT_EQ(game.names(), std::vector<std::string>{}) << "an original was made";
}

TEST_F(ProtectedFolderTest, CopyWithoutOriginalIsFoundThroughTheCurrentFolder)
{
    std::filesystem::remove(game.path() / "SUN.INI");
    chooseAndSave(Program(game.path()));
    EXPECT_EQ(readFile(copyFolder / "SUN.INI"), CopySaved);
    EXPECT_EQ(game.names(), std::vector<std::string>{}) << "an original was made";
}

TEST_F(ProtectedFolderTest, WithoutCopyTheWritableOriginalIsEdited)
{
    std::filesystem::remove_all(copyFolder);
    registration.setInstallPath(game.file("Sun.exe"));
    TempFolder elsewhere;
    saveTheNextChoice(Program(elsewhere.path()), 4);  // the original's 1024 x 768
    EXPECT_EQ(game.read("SUN.INI"), "[Video]\r\nScreenWidth=1152\r\nScreenHeight=864\r\n[Sound]\r\nVolume=3\r\n");
    EXPECT_FALSE(std::filesystem::exists(copyFolder));
}

TEST_F(ProtectedFolderTest, WithoutCopyTheTipNamesTheOriginalAndWhereTheCopyWouldGo)
{
    std::filesystem::remove(copyFolder / "SUN.INI");
    registration.setInstallPath(game.file("Sun.exe"));
    TempFolder elsewhere;
    const Program program(elsewhere.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(tipOf(program, control(window, OKButtonId)),
              L"Writes " + (game.path() / "SUN.INI").wstring() +
                  L"\r\nIf Windows refuses, it writes your own copy instead, which the game then reads:\r\n" +
                  (copyFolder / "SUN.INI").wstring());
    pressKey(VK_ESCAPE);
    EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(game.read("SUN.INI"), Original);
}

// A read-only file is refused on purpose, not for want of access: no copy.
TEST_F(ProtectedFolderTest, ReadOnlyOriginalIsRefusedAndNoCopyIsMade)
{
    std::filesystem::remove_all(copyFolder);
    ASSERT_TRUE(SetFileAttributesA(game.file("SUN.INI").c_str(), FILE_ATTRIBUTE_READONLY));
    registration.setInstallPath(game.file("Sun.exe"));
    TempFolder elsewhere;
    const Program program(elsewhere.path());
    ASSERT_NE(program.waitForWindow(), nullptr);
    pressKey(VK_DOWN);
    pressKey(VK_RETURN);
    expectSaveRefused(program);
    SetFileAttributesA(game.file("SUN.INI").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(game.read("SUN.INI"), Original);
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
    EXPECT_FALSE(std::filesystem::exists(copyFolder));
}

}  // namespace
