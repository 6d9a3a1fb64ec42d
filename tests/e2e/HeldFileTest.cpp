// Another program holding SUN.INI as the player saves, as a virus scanner, the
// search indexer or a sync client does for a moment after a file changes:
// this test holds it, with read sharing only, as such a program would.
#include <gtest/gtest.h>

#include "Driver.h"
#include "filesystem/TempFolder.h"
#include "win32/Handle.h"

namespace {

const std::string Settings = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n";
const std::string Saved = "[Video]\r\nScreenWidth=960\r\nScreenHeight=720\r\n";

class HeldFileTest : public testing::Test {
protected:
    TempFolder game;
    GameRegistration registration;

    void SetUp() override { game.write("SUN.INI", Settings); }

    [[nodiscard]] Handle holdTheFile() const
    {
        return Handle(CreateFileW(game.path().wstring().append(L"\\SUN.INI").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    }
};

// Whether the window answers within half a second, as Windows asks before
// it calls a window "Not Responding".
bool answers(HWND window)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &result) != 0;
}

TEST_F(HeldFileTest, BriefHoldIsWaitedOutWhileTheWindowStaysAliveAndIgnoresKeys)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(isChecked(control(window, FirstChoiceId + 2)));
    pressKey(VK_DOWN);  // 960 x 720
    Handle hold = holdTheFile();
    ASSERT_TRUE(hold.valid());
    const ULONGLONG held = GetTickCount64();
    pressKey(VK_RETURN);
    // Keys that would choose another size or cancel, pressed while it waits.
    pressKey(VK_DOWN);
    pressKey(VK_ESCAPE);
    int answered = 0;
    while (GetTickCount64() - held < 2500) {
        EXPECT_FALSE(program.waitForExit(0).has_value()) << "the save did not wait";
        answered += answers(window) ? 1 : 0;
        Sleep(200);
    }
    EXPECT_GE(answered, 5) << "the window stopped answering while it waited";
    EXPECT_EQ(game.read("SUN.INI"), Settings);
    hold.close();
    const ULONGLONG released = GetTickCount64();
    EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(0));
    RecordProperty("SavedMillisecondsAfterTheHoldEnded", std::to_string(GetTickCount64() - released));
    RecordProperty("HeldMilliseconds", std::to_string(released - held));
    EXPECT_EQ(game.read("SUN.INI"), Saved) << "the keys pressed during the wait acted";
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
    EXPECT_FALSE(program.hasVisibleWindow("#32770"));
}

TEST_F(HeldFileTest, HoldThatLastsEndsInTheErrorBoxWithTheFileAsItWas)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    const Handle hold = holdTheFile();  // held until the box shows, 30 s at most
    ASSERT_TRUE(hold.valid());
    const ULONGLONG held = GetTickCount64();
    pressKey(VK_DOWN);
    pressKey(VK_RETURN);
    const HWND box = program.waitForMessageBox(30000);
    ASSERT_NE(box, nullptr);
    const ULONGLONG waited = GetTickCount64() - held;
    RecordProperty("BoxAfterMilliseconds", std::to_string(waited));
    EXPECT_GE(waited, 5000U) << "gave up too soon";
    EXPECT_LE(waited, 11000U) << "kept the player waiting too long";
    EXPECT_EQ(game.read("SUN.INI"), Settings);
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
    expectSaveRefused(program);
    EXPECT_EQ(game.read("SUN.INI"), Settings);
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
