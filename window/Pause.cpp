#include "window/Pause.h"

#include <windows.h>

namespace {

int pausing = 0;

// Keys, clicks and mouse moves, on the client area and on the frame.
bool isInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_NCMOUSEHOVER ||
           message == WM_NCMOUSELEAVE || message == WM_MOUSEHOVER || message == WM_MOUSELEAVE;
}

}  // namespace

bool isPausing() { return pausing > 0; }

void pauseKeepingWindowsAlive(unsigned milliseconds)
{
    ++pausing;
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);  // NOLINT: Windows' own resource macro
    SetCursor(wait);
    const ULONGLONG end = GetTickCount64() + milliseconds;
    bool quit = false;
    int exitCode = 0;
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;  // for the main loop, once the wait is over
                exitCode = static_cast<int>(message.wParam);
            } else if (!isInput(message.message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= end) {
            break;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
    --pausing;
    if (quit) {
        PostQuitMessage(exitCode);
    }
}
