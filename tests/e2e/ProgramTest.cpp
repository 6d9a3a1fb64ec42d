// The program as a player meets it: started in a game folder, driven with the
// keyboard and mouse, its boxes answered, its exit code and the file checked.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Driver.h"
#include "settings/Resolutions.h"
#include "tests/files/TempFolder.h"
#include "win32/Handle.h"

namespace {

const std::string GameSettings =
    "; Tiberian Sun settings\r\n"
    "[Options]\r\n"
    "GameSpeed=4\r\n"
    "\r\n"
    "[Video]\r\n"
    "ScreenWidth=1024\r\n"
    "  ScreenHeight = 768 \r\n"
    "VideoBackBuffer=no\r\n"
    "\r\n"
    "[Sound]\r\n"
    "Volume=0.8\r\n";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

HWND choice(HWND window, int row) { return control(window, FirstChoiceId + row); }

// The rows of the choices that Tab stops at: the checked one alone, as the
// program keeps them.
std::vector<int> tabStopRows(HWND window)
{
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(ResolutionCount); ++row) {
        if (isTabStop(choice(window, row))) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<int> tabStopsBecome(HWND window, int row)
{
    return becomes([window] { return tabStopRows(window); }, std::vector<int>{row});
}

class ProgramTest : public testing::Test {
protected:
    TempFolder game;
    GameRegistration registration;

    void expectEndsWith(const Program& program, DWORD code)
    {
        EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(code));
    }
};

TEST_F(ProgramTest, WithoutSettingsFileOnlyTheNotFoundBoxShows)
{
    expectNotFound(Program(game.path()));
    EXPECT_FALSE(std::filesystem::exists(game.path() / "SUN.INI"));
}

TEST_F(ProgramTest, CurrentResolutionIsCheckedAndFocused)
{
    game.write("SUN.INI", GameSettings);
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(checkedBecomes(window, 4), std::vector<int>{4});
    EXPECT_EQ(textOf(choice(window, 4)), "1024 x 768");
    EXPECT_EQ(control(window, ResolutionNoteId), nullptr) << "a listed size needs no note";
    EXPECT_EQ(focusBecomes(program, choice(window, 4)), choice(window, 4));
    EXPECT_EQ(tabStopsBecome(window, 4), std::vector<int>{4});
    pressKey(VK_ESCAPE);
    expectEndsWith(program, 0);
    EXPECT_EQ(game.read("SUN.INI"), GameSettings);
}

// A size outside the ten, as launchers and wrappers write: the window says
// what the file holds, and Enter or Esc keeps it.
struct UnlistedCase {
    const char* name;
    std::string settings;
    WORD key;
    const char* note;
};

class UnlistedSize : public ProgramTest, public testing::WithParamInterface<UnlistedCase> {};

TEST_P(UnlistedSize, IsNamedInTheNoteAndKept)
{
    game.write("SUN.INI", GetParam().settings);
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(checkedBecomes(window, 0), std::vector<int>{0});
    EXPECT_EQ(focusBecomes(program, control(window, CancelButtonId)), control(window, CancelButtonId));
    const HWND note = control(window, ResolutionNoteId);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(textOf(note), GetParam().note);
    if (std::string(GetParam().name) == "widescreen_crlf_enter") {
        saveScreenshot(window, testProgramFolder() + "\\screenshot-note-96dpi.bmp");  // for the README
    }
    pressKey(GetParam().key);
    expectEndsWith(program, 0);
    EXPECT_EQ(game.read("SUN.INI"), GetParam().settings);
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnlistedSize,
    testing::Values(
        UnlistedCase{"widescreen_crlf_enter", replaced(replaced(GameSettings, "1024", "1920"), "768", "1080"), VK_RETURN,
                     "SUN.INI: 1920 x 1080"},
        UnlistedCase{"cinema_lf_escape", "[Video]\nScreenWidth=2048\nScreenHeight=858\n", VK_ESCAPE,
                     "SUN.INI: 2048 x 858"},
        UnlistedCase{"extremes_enter", "[Video]\r\nScreenWidth=-2147483648\r\nScreenHeight=2147483647\r\n",
                     VK_RETURN, "SUN.INI: -2147483648 x 2147483647"},
        UnlistedCase{"zero_and_hex_escape", "[Video]\r\nScreenWidth=0\r\nScreenHeight=$FFFFFFFF\r\n", VK_ESCAPE,
                     "SUN.INI: 0 x -1"}),
    [](const testing::TestParamInfo<UnlistedCase>& testCase) { return testCase.param.name; });

TEST_F(ProgramTest, UnlistedSizeCanStillBeReplacedByAChoice)
{
    const std::string settings = "; wrapper\r\n[Video]\r\nScreenWidth=1280\r\nScreenHeight=720\r\nWindowed=1\r\n";
    game.write("SUN.INI", settings);
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(focusBecomes(program, control(window, CancelButtonId)), control(window, CancelButtonId));
    pressKey(VK_TAB);
    EXPECT_EQ(focusBecomes(program, choice(window, 0)), choice(window, 0))
        << "Tab from Cancel reaches the checked choice";
    pressKey(VK_DOWN);
    EXPECT_EQ(checkedBecomes(window, 1), std::vector<int>{1});
    pressKey(VK_RETURN);
    expectEndsWith(program, 0);
    EXPECT_EQ(game.read("SUN.INI"), replaced(replaced(settings, "1280", "640"), "720", "480"));
}

TEST_F(ProgramTest, WithoutVideoSectionCancelLeavesTheFileAlone)
{
    const std::string settings = "[Options]\nGameSpeed=4\n";
    game.write("SUN.INI", settings);
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(checkedBecomes(window, 0), std::vector<int>{0});
    EXPECT_EQ(focusBecomes(program, choice(window, 0)), choice(window, 0));
    EXPECT_EQ(control(window, ResolutionNoteId), nullptr) << "the defaults are the first choice";
    clickControl(control(window, CancelButtonId));
    expectEndsWith(program, 0);
    EXPECT_EQ(game.read("SUN.INI"), settings);
}

TEST_F(ProgramTest, KeyboardChoiceChangesExactlyTheTwoValues)
{
    game.write("SUN.INI", GameSettings);
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    const std::optional<std::size_t> from = findResolution(1024, 768);
    const std::optional<std::size_t> to = findResolution(1600, 1024);
    ASSERT_TRUE(from && to && *from < *to);
    for (std::size_t step = *from; step < *to; ++step) {
        pressKey(VK_DOWN);  // 1024 x 768 down to 1600 x 1024
    }
    const int row = static_cast<int>(*to);
    EXPECT_EQ(checkedBecomes(window, row), std::vector<int>{row});
    EXPECT_EQ(focusBecomes(program, choice(window, row)), choice(window, row));
    EXPECT_EQ(tabStopsBecome(window, row), std::vector<int>{row});
    pressKey(VK_RETURN);  // Enter on a focused choice is "Set Resolution!"
    expectEndsWith(program, 0);
    EXPECT_EQ(game.read("SUN.INI"), replaced(replaced(GameSettings, "1024", "1600"), "= 768", "= 1024"));
}

TEST_F(ProgramTest, TabVisitsSetResolutionCancelAndTheCheckedChoice)
{
    game.write("SUN.INI", GameSettings);
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    const std::vector<HWND> expected{control(window, OKButtonId), control(window, CancelButtonId), choice(window, 4),
                                     control(window, OKButtonId)};
    for (const HWND next : expected) {
        pressKey(VK_TAB);
        const HWND focus = focusBecomes(program, next);
        EXPECT_EQ(focus, next) << textOf(focus);
    }
    pressKey(VK_TAB);
    EXPECT_EQ(focusBecomes(program, control(window, CancelButtonId)), control(window, CancelButtonId));
    pressKey(VK_RETURN);  // Enter on the focused "Cancel" is Cancel
    expectEndsWith(program, 0);
    EXPECT_EQ(game.read("SUN.INI"), GameSettings);
}

TEST_F(ProgramTest, MouseChoiceIsWritten)
{
    game.write("SUN.INI", GameSettings);
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    const int last = static_cast<int>(ResolutionCount) - 1;
    clickControl(choice(window, last));
    EXPECT_EQ(checkedBecomes(window, last), std::vector<int>{last});
    // Clicking the checked choice keeps it checked: the save that the next
    // click makes, after this one, writes what it left.
    clickControl(choice(window, last));
    clickControl(control(window, OKButtonId));
    expectEndsWith(program, 0);
    EXPECT_EQ(game.read("SUN.INI"), replaced(replaced(GameSettings, "1024", std::to_string(Resolutions.back().Width)),
                                             "= 768", "= " + std::to_string(Resolutions.back().Height)));
}

TEST_F(ProgramTest, ClosingTheWindowWritesNothing)
{
    game.write("SUN.INI", GameSettings);
    {
        const Program program(game.path());
        const HWND window = program.waitForWindow();
        ASSERT_NE(window, nullptr);
        pressKey(VK_DOWN);
        ASSERT_EQ(checkedBecomes(window, 5), std::vector<int>{5});
        const std::optional<POINT> closeBox = findCloseBox(window);
        ASSERT_TRUE(closeBox.has_value());
        clickAt(*closeBox);
        expectEndsWith(program, 0);
    }
    {
        const Program program(game.path());
        const HWND window = program.waitForWindow();
        ASSERT_NE(window, nullptr);
        pressKey(VK_DOWN);
        ASSERT_EQ(checkedBecomes(window, 5), std::vector<int>{5});
        pressKey(VK_F4, VK_MENU);
        expectEndsWith(program, 0);
    }
    EXPECT_EQ(game.read("SUN.INI"), GameSettings);
}

TEST_F(ProgramTest, EnterAndEscWithModifiersDoNothing)
{
    game.write("SUN.INI", GameSettings);
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    pressKey(VK_DOWN);
    pressKey(VK_RETURN, VK_SHIFT);
    pressKey(VK_RETURN, VK_CONTROL);
    pressKey(VK_ESCAPE, VK_SHIFT);
    // The program takes its keys in order: once the Down after them has
    // acted, they have been taken, and had they saved or closed, the
    // program would have ended before it.
    pressKey(VK_DOWN);
    EXPECT_EQ(checkedBecomes(window, 6), std::vector<int>{6});
    EXPECT_EQ(program.waitForExit(0), std::nullopt) << "the program ended";
    pressKey(VK_ESCAPE);
    expectEndsWith(program, 0);
    EXPECT_EQ(game.read("SUN.INI"), GameSettings);
}

TEST_F(ProgramTest, ReadOnlyFileIsRefusedAndKept)
{
    game.write("SUN.INI", GameSettings);
    ASSERT_TRUE(SetFileAttributesA(game.file("SUN.INI").c_str(), FILE_ATTRIBUTE_READONLY));
    const Program program(game.path());
    ASSERT_NE(program.waitForWindow(), nullptr);
    pressKey(VK_DOWN);
    pressKey(VK_RETURN);
    // At once: a read-only file is not another program's brief hold, waited
    // on for 6.5 s.
    EXPECT_NE(program.waitForMessageBox(5000), nullptr) << "a read-only file was waited on";
    expectSaveRefused(program);
    SetFileAttributesA(game.file("SUN.INI").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(game.read("SUN.INI"), GameSettings);
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
}

TEST_F(ProgramTest, FileHeldByTheGameIsRefusedUntilItLetsGo)
{
    game.write("SUN.INI", GameSettings);
    {
        const Handle running(CreateFileA(game.file("SUN.INI").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(running.valid());
        const Program program(game.path());
        const HWND window = program.waitForWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(checkedBecomes(window, 0), std::vector<int>{0}) << "an unreadable file reads as the defaults";
        pressKey(VK_RETURN);
        expectSaveRefused(program, game.file("SUN.INI"));
    }
    EXPECT_EQ(game.read("SUN.INI"), GameSettings);
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});

    const Program program(game.path());
    ASSERT_NE(program.waitForWindow(), nullptr);
    pressKey(VK_UP);
    pressKey(VK_RETURN);
    expectEndsWith(program, 0);
    EXPECT_EQ(game.read("SUN.INI"), replaced(replaced(GameSettings, "1024", "960"), "= 768", "= 720"));
}

TEST_F(ProgramTest, InstallPathOfTheWrongTypeIsReportedAndEnds)
{
    game.write("SUN.INI", GameSettings);
    EXPECT_EQ(runReg("add \"HKLM\\Software\\Westwood\\Tiberian Sun\" /v InstallPath /t REG_DWORD /d 1 /f /reg:32"), 0U);
    const Program program(game.path());
    const HWND box = program.waitForMessageBox();
    ASSERT_NE(box, nullptr);
    const MessageBoxSeen seen = readMessageBox(box);
    EXPECT_EQ(seen.caption, AppTitle);
    EXPECT_EQ(seen.text, "Ung\xFCltiger Datentyp f\xFCr 'InstallPath'.");
    EXPECT_FALSE(program.hasVisibleWindow("OstrelResolutionWindow"));
    pressOk(box);
    expectEndsWith(program, 1);
    EXPECT_EQ(game.read("SUN.INI"), GameSettings);
}

TEST_F(ProgramTest, InstallPathIsReadFromTheThirtyTwoBitView)
{
    TempFolder elsewhere;  // the working folder holds no settings file
    std::filesystem::create_directory(game.path() / "SUN.EXE-Backup");
    game.write("SUN.EXE-Backup/SUN.INI", GameSettings);
    const std::string installPath = (game.path() / "SUN.EXE-Backup" / "Sun.exe").string();

    EXPECT_EQ(runReg("add \"HKLM\\Software\\Westwood\\Tiberian Sun\" /v InstallPath /t REG_SZ /d \"" + installPath +
                     "\" /f /reg:64"),
              0U);
    {
        const Program program(elsewhere.path());
        const HWND box = program.waitForMessageBox();
        ASSERT_NE(box, nullptr) << "found through the 64-bit view";
        EXPECT_EQ(readMessageBox(box).caption, "C&C Tiberian Sun not found.");
        pressOk(box);
        expectEndsWith(program, 1);
    }
    EXPECT_EQ(runReg("add \"HKLM\\Software\\Westwood\\Tiberian Sun\" /v InstallPath /t REG_SZ /d \"" + installPath +
                     "\" /f /reg:32"),
              0U);
    const Program program(elsewhere.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(checkedBecomes(window, 4), std::vector<int>{4});
    pressKey(VK_UP);
    pressKey(VK_RETURN);
    expectEndsWith(program, 0);
    EXPECT_EQ(game.read("SUN.EXE-Backup/SUN.INI"),
              replaced(replaced(GameSettings, "1024", "960"), "= 768", "= 720"));
    EXPECT_EQ(elsewhere.names(), std::vector<std::string>{});
}

}  // namespace
