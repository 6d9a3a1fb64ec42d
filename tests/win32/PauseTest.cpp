// A pause while a save waits: the windows get their messages meanwhile,
// except keys and clicks, which are dropped; a request to quit is kept for
// the main loop; the wait cursor shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "window/Pause.h"

namespace {

std::set<UINT> posted;          // what the test posts
std::set<UINT> handled;         // of those, what the window was given
bool pausedWhenHandled = true;  // whether every one came while the pause ran

// Posts the message to the window, to be taken by the next pause.
void post(HWND window, UINT message)
{
    posted.insert(message);
    ASSERT_TRUE(PostMessageW(window, message, 0, 0));
}

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (posted.count(message) == 0) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    handled.insert(message);
    pausedWhenHandled = pausedWhenHandled && isPausing();
    return 0;
}

class Pause : public testing::Test {
protected:
    HWND window = nullptr;

    void SetUp() override
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PauseTestWindow";
        RegisterClassW(&windowClass);  // fails harmlessly once it is registered
        window = CreateWindowExW(0, L"PauseTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        MSG left;
        while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
        posted.clear();
        handled.clear();
        pausedWhenHandled = true;
    }
    void TearDown() override { DestroyWindow(window); }
};

// Each message posted before a pause of no length is taken in that pause:
// every input message at the edges of the ranges of keys, clicks and mouse
// moves, on the client area and the frame, is dropped; its neighbours
// outside them are handled.
TEST_F(Pause, DropsKeysAndClicksAndHandlesTheRest)
{
    const UINT input[] = {WM_KEYFIRST,      WM_KEYDOWN,         WM_KEYLAST,       WM_MOUSEFIRST,   WM_LBUTTONDOWN,
                          WM_MOUSELAST,     WM_NCMOUSEMOVE,     WM_NCLBUTTONDOWN, WM_NCXBUTTONDBLCLK,
                          WM_NCMOUSEHOVER,  WM_NCMOUSELEAVE,    WM_MOUSEHOVER,    WM_MOUSELEAVE};
    const UINT other[] = {WM_KEYFIRST - 1,     WM_KEYLAST + 1,  WM_MOUSEFIRST - 1,  WM_MOUSELAST + 1,
                          WM_NCMOUSEMOVE - 1,  WM_NCXBUTTONDBLCLK + 1, WM_NCMOUSEHOVER - 1, WM_MOUSELEAVE + 1,
                          WM_USER,             WM_APP};
    for (const UINT message : input) {
        post(window, message);
    }
    for (const UINT message : other) {
        post(window, message);
    }
    pauseKeepingWindowsAlive(0);
    for (const UINT message : input) {
        EXPECT_EQ(handled.count(message), 0U) << "handled input message 0x" << std::hex << message;
    }
    for (const UINT message : other) {
        EXPECT_EQ(handled.count(message), 1U) << "dropped message 0x" << std::hex << message;
    }
    EXPECT_TRUE(pausedWhenHandled);
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, window, 0, 0, PM_REMOVE)) << "left 0x" << std::hex << left.message;
}

// A request to quit that comes during the pause ends the main loop once the
// wait is over, with its exit code; without one, the pause makes none.
TEST_F(Pause, KeepsARequestToQuitForTheMainLoop)
{
    MSG message;
    pauseKeepingWindowsAlive(0);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit of its own";

    PostQuitMessage(7);
    post(window, WM_USER);
    pauseKeepingWindowsAlive(0);
    EXPECT_EQ(handled.count(WM_USER), 1U);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was lost";
    EXPECT_EQ(message.wParam, 7U);
}

TEST_F(Pause, ShowsTheWaitCursorAndSaysWhileItRuns)
{
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);  // NOLINT: Windows' own resource macro
    SetCursor(arrow);
    EXPECT_FALSE(isPausing());
    post(window, WM_USER);
    pauseKeepingWindowsAlive(0);
    EXPECT_TRUE(pausedWhenHandled && handled.count(WM_USER) == 1);
    EXPECT_FALSE(isPausing()) << "still pausing once it is over";
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));  // NOLINT: Windows' own resource macro
    SetCursor(arrow);
}

}  // namespace
