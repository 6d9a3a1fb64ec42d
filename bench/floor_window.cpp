// The floor for the start-up benchmark: the least a Win32 program can do that
// shows one window and ends on Esc, built with the same toolchain. Given a
// number, it also puts that many plain labels in the window: what the child
// windows alone cost, whoever creates them.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Esc ends the program; its window goes with the process.
    if ((message == WM_KEYDOWN && wParam == VK_ESCAPE) || message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR commandLine, int show)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "FloorWindow";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowA("FloorWindow", "Floor", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                                      CW_USEDEFAULT, 432, 410, nullptr, nullptr, instance, nullptr);
    // One label a row, as many as the window holds.
    const int labels = std::min(std::atoi(commandLine), 28);
    for (int label = 0; label < labels; ++label) {
        CreateWindowA("STATIC", "A plain label", WS_CHILD | WS_VISIBLE, 8, 8 + 13 * label, 120, 13, window, nullptr,
                      instance, nullptr);
    }
    ShowWindow(window, show);
    UpdateWindow(window);  // painted before it takes keys, as the program is
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
