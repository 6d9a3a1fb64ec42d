// Another program holding SUN.INI as the player saves, as a virus scanner, the
// search indexer, a sync client or the game's launcher does for a moment
// after a file changes: this test holds it, as such a program would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "Driver.h"
#include "RaiseTrap.h"
#include "settings/Resolutions.h"
#include "tests/files/TempFolder.h"
#include "win32/Handle.h"

namespace {

const std::string Settings = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n";
const std::string Saved = "[Video]\r\nScreenWidth=960\r\nScreenHeight=720\r\n";

class HeldFileTest : public testing::Test {
protected:
    TempFolder game;
    GameRegistration registration;

    void SetUp() override { game.write("SUN.INI", Settings); }

    [[nodiscard]] Handle holdTheFile(DWORD share = FILE_SHARE_READ) const
    {
        return Handle(CreateFileW(game.path().wstring().append(L"\\SUN.INI").c_str(), GENERIC_READ | GENERIC_WRITE,
                                  share, nullptr, OPEN_EXISTING, 0, nullptr));
    }
};

// Whether the window answers within half a second, as Windows asks before
// it calls a window "Not Responding".
bool answers(HWND window)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &result) != 0;
}

// Chooses 960 x 720, saves it while `hold` holds the file, and waits until
// the save is waiting: the window is disabled meanwhile, as behind a box.
void saveWhileHeld(HWND window, const Handle& hold)
{
    ASSERT_EQ(checkedBecomes(window, 2), std::vector<int>{2});
    pressKey(VK_DOWN);  // 960 x 720, taken before the Enter that saves it
    ASSERT_TRUE(hold.valid());
    pressKey(VK_RETURN);
    ASSERT_TRUE(waitUntil([window] { return IsWindowEnabled(window) == FALSE; }, 30000)) << "the save never waited";
}

TEST_F(HeldFileTest, BriefHoldIsWaitedOutWhileTheWindowStaysAliveAndIgnoresClicks)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    Handle hold = holdTheFile();
    saveWhileHeld(window, hold);
    // A click that would choose another size, while it waits.
    clickControl(control(window, FirstChoiceId + static_cast<int>(ResolutionCount) - 1));
    // Whether the window answers, over a second of the wait. A click that
    // is dropped leaves nothing to wait for: the choices are read after that
    // second, in which the program, answering, has looked at its messages
    // again and again and taken the click's.
    int answered = 0;
    for (int ask = 0; ask < 6; ++ask) {
        EXPECT_FALSE(program.waitForExit(0).has_value()) << "the save did not wait";
        answered += answers(window) ? 1 : 0;
        Sleep(200);
    }
    EXPECT_GE(answered, 5) << "the window stopped answering while it waited";
    EXPECT_EQ(checkedRows(window), std::vector<int>{3}) << "the click during the wait acted";
    EXPECT_EQ(game.read("SUN.INI"), Settings);
    hold.close();
    EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(game.read("SUN.INI"), Saved) << "the click during the wait acted";
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
    EXPECT_FALSE(program.hasVisibleWindow("#32770"));
}

// Whether the save has made its new file beside SUN.INI: it has read the
// file, and waits to put the new one in its place.
bool hasTemporaryFile(const TempFolder& folder)
{
    const std::vector<std::string> names = folder.names();
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.ends_with(".tmp"); });
}

// The program holding the file writes another setting while the save
// waits, then lets go: a launcher saving its own options, say. With
// reading shared, the save waits before it reads; with all sharing, as a
// scanner holds, it has read and written its new file already, and the
// rename is what waits: the write comes only then.
class WrittenWhileHeld : public HeldFileTest, public testing::WithParamInterface<DWORD> {};

TEST_P(WrittenWhileHeld, KeepsTheOtherProgramsChangeAndSavesTheChoice)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    Handle hold = holdTheFile(GetParam());
    saveWhileHeld(window, hold);
    if ((GetParam() & FILE_SHARE_DELETE) != 0) {
        ASSERT_TRUE(waitUntil([this] { return hasTemporaryFile(game); })) << "the save never read the file";
    }
    const std::string changed = Settings + "[Options]\r\nGameSpeed=5\r\n";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(hold.get(), changed.data(), static_cast<DWORD>(changed.size()), &written, nullptr));
    hold.close();
    EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(game.read("SUN.INI"), Saved + "[Options]\r\nGameSpeed=5\r\n");
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
}

INSTANTIATE_TEST_SUITE_P(Sharing, WrittenWhileHeld,
                         testing::Values(DWORD{FILE_SHARE_READ},
                                         DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}),
                         [](const testing::TestParamInfo<DWORD>& share) {
                             return share.param == FILE_SHARE_READ ? "reading" : "everything";
                         });

// Closing the window, or logging off, while the save waits: neither may
// end the program with the save half done, nor hide the box that says the
// save failed.
TEST_F(HeldFileTest, HoldThatLastsEndsInTheErrorBoxWhateverAsksToClose)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    const Handle hold = holdTheFile();  // held until the box shows
    const ULONGLONG held = GetTickCount64();
    saveWhileHeld(window, hold);
    PostMessageA(window, WM_CLOSE, 0, 0);  // "Close window" on the taskbar
    DWORD_PTR mayEnd = TRUE;
    EXPECT_NE(SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &mayEnd), 0);
    EXPECT_EQ(mayEnd, DWORD_PTR{FALSE}) << "the session could end with the save half done";
    const HWND box = program.waitForMessageBox(30000);
    ASSERT_NE(box, nullptr);
    // Long enough for a scanner or a sync client: not given up at once.
    const ULONGLONG waited = GetTickCount64() - held;
    RecordProperty("BoxAfterMilliseconds", std::to_string(waited));
    EXPECT_GE(waited, 5000U) << "gave up too soon";
    // That the box stays, after the close and the logoff asked during the
    // save, only time can show: it is still up a second later.
    Sleep(1000);
    EXPECT_TRUE(IsWindowVisible(box)) << "the box went away by itself";
    EXPECT_FALSE(program.waitForExit(0).has_value());
    EXPECT_EQ(game.read("SUN.INI"), Settings);
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
    expectSaveRefused(program);
    EXPECT_EQ(game.read("SUN.INI"), Settings);
}

// A scanner holding the whole folder, the renderer's files and SUN.INI
// alike. The folder's DDrawCompat.ini is saved first, then the process's
// file, then SUN.INI. That the save waits once for all of them, not once
// for each, is shown on the file calls themselves, with pauses that the
// test counts (tests/win32/HeldGameFolderTest.cpp); here the program shows
// what the player meets. Where the test must act at a moment of the
// save's, a trap (see RaiseTrap.h) stops the program at each throw, the
// one with which it gives up among them.
class HeldFolderTest : public HeldFileTest {
protected:
    const std::string Shipped = "SupportedResolutions = 640x480, 800x600\r\n";
    const std::string WithChosen = "SupportedResolutions = 640x480, 800x600, 960x720\r\n";
    const std::string ProcessList = "SupportedResolutions = 1024x768\r\n";
    std::vector<Handle> holds;

    void SetUp() override
    {
        HeldFileTest::SetUp();
        game.write("DDrawCompat.ini", Shipped);
        game.write("DDrawCompat-game.ini", ProcessList);
        for (const char* name : {"DDrawCompat.ini", "DDrawCompat-game.ini", "SUN.INI"}) {
            holds.emplace_back(holdShared(name));
            ASSERT_TRUE(holds.back().valid());
        }
    }

    // A hold that lets others read the file, and neither write nor replace it.
    [[nodiscard]] Handle holdShared(const char* name) const
    {
        return Handle(CreateFileW((game.path() / name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  0, nullptr));
    }

    void expectNothingLeftBehind()
    {
        EXPECT_EQ(game.names(), (std::vector<std::string>{"DDrawCompat-game.ini", "DDrawCompat.ini", "SUN.INI"}));
        EXPECT_EQ(game.read("DDrawCompat-game.ini"), ProcessList);
        EXPECT_EQ(game.read("SUN.INI"), Settings);
    }
};

// Every hold outlasts the save's wait, however long a loaded machine makes
// it: the save gives up on the first file it saves, the folder's
// DDrawCompat.ini, before it has written any, and the box shows. At each
// throw of the program's, the program standing still, the test sees every
// file as it was.
TEST_F(HeldFolderTest, HoldOnEveryFileThatOutlastsTheWaitLeavesEveryFileAsItWas)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    int raises = 0;
    bool writtenWhenRaised = false;
    RaiseTrap trap(program.processId(), [&] {
        ++raises;
        writtenWhenRaised = writtenWhenRaised || game.read("DDrawCompat.ini") != Shipped ||
                            game.read("DDrawCompat-game.ini") != ProcessList || game.read("SUN.INI") != Settings;
    });
    ASSERT_TRUE(trap.attached());
    saveWhileHeld(window, holds[0]);
    expectSaveRefused(program);
    trap.detach();
    EXPECT_EQ(trap.actionFailure(), "");
    EXPECT_GT(raises, 0) << "the save gave up without a throw: the trap saw nothing";
    EXPECT_FALSE(writtenWhenRaised) << "a file was written before the save gave up";
    EXPECT_EQ(game.read("DDrawCompat.ini"), Shipped);
    expectNothingLeftBehind();
}

// The folder's DDrawCompat.ini is saved at once; the process's file is
// held, and the save waits for it. As the save gives up, a scanner opens
// the file that has changed, so that it cannot be put back: the box names
// it. The trap orders the steps: it takes the hold at the first throw of
// the program's that finds DDrawCompat.ini saved, with the program stopped;
// the save puts files back only once that throw is caught.
TEST_F(HeldFolderTest, FileThatCannotBePutBackIsNamed)
{
    holds[0].close();
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    Handle scanner(INVALID_HANDLE_VALUE);
    RaiseTrap trap(program.processId(), [&] {
        if (!scanner.valid() && game.read("DDrawCompat.ini") == WithChosen) {
            scanner = holdShared("DDrawCompat.ini");
        }
    });
    ASSERT_TRUE(trap.attached());
    saveWhileHeld(window, holds[1]);
    expectSaveRefusedSaying(program, "\r\n\r\nThis file was changed and could not be put back as it was:\r\n" +
                                         game.file("DDrawCompat.ini"));
    trap.detach();
    EXPECT_EQ(trap.actionFailure(), "");
    EXPECT_TRUE(scanner.valid()) << "the save gave up before DDrawCompat.ini was saved";
    scanner.close();
    EXPECT_EQ(game.read("DDrawCompat.ini"), WithChosen);
    expectNothingLeftBehind();
}

// The user's own renderer list, held without sharing reading when the save
// begins (a sync client of the profile, say). The folder's DDrawCompat.ini
// sets no list, so the line the save adds there must carry the user's:
// read as empty, the default list would take the place of 1600x1200.
class HeldUserListTest : public HeldFileTest {
protected:
    const std::string UserList = "SupportedResolutions = 640x480, 1600x1200\r\n";
    const std::string FolderFile = "CpuAffinity = 1\r\n";
    std::filesystem::path userFolder;
    std::filesystem::path userFile;

    void SetUp() override
    {
        HeldFileTest::SetUp();
        game.write("DDrawCompat.ini", FolderFile);
        std::vector<wchar_t> local(MAX_PATH);
        ASSERT_GT(GetEnvironmentVariableW(L"LOCALAPPDATA", local.data(), MAX_PATH), 0U);
        userFolder = std::filesystem::path(local.data()) / "DDrawCompat";
        userFile = userFolder / "DDrawCompat.ini";
        ASSERT_FALSE(std::filesystem::exists(userFolder)) << "another test's user list was left";
        std::filesystem::create_directories(userFolder);
        writeFile(userFile, UserList);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(userFolder, ignored);
    }

    [[nodiscard]] Handle holdTheUserList() const
    {
        return Handle(CreateFileW(userFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
};

TEST_F(HeldUserListTest, BriefHoldIsWaitedOutAndTheUsersSizesKept)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    Handle hold = holdTheUserList();
    saveWhileHeld(window, hold);
    Sleep(2000);  // well within the save's wait
    hold.close();
    EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(game.read("DDrawCompat.ini"), FolderFile + "SupportedResolutions = 640x480, 1600x1200, 960x720\r\n");
    EXPECT_EQ(game.read("SUN.INI"), Saved);
    EXPECT_EQ(readFile(userFile), UserList);
}

TEST_F(HeldUserListTest, HoldThatLastsStopsTheSaveBeforeItWritesAnything)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    Handle hold = holdTheUserList();  // until the box has been answered
    saveWhileHeld(window, hold);
    const std::u8string user = userFile.u8string();
    expectSaveRefused(program, std::string(user.begin(), user.end()));
    hold.close();
    EXPECT_EQ(game.read("DDrawCompat.ini"), FolderFile);
    EXPECT_EQ(game.read("SUN.INI"), Settings);
    EXPECT_EQ(game.names(), (std::vector<std::string>{"DDrawCompat.ini", "SUN.INI"}));
    EXPECT_EQ(readFile(userFile), UserList);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(userFolder), std::filesystem::directory_iterator()),
              1) << "something was left beside the user's list";
}

TEST_F(HeldFileTest, HiddenSystemFileStaysSo)
{
    const std::wstring file = game.path().wstring() + L"\\SUN.INI";
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    const Program program(game.path());
    saveTheNextChoice(program, 2);
    EXPECT_EQ(game.read("SUN.INI"), Saved);
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
