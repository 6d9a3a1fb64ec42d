// A window of our own class. One static window procedure finds the object
// for a handle and passes each message to its handler, which says whether it
// handled it; no exception ever leaves a handler for Windows' frames.
#pragma once

#include <windows.h>

#include <string>

#include "window/Scale.h"

class Control;

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    [[nodiscard]] HWND handle() const { return hwnd_; }

    // Creates the window; false when it could not be created (or its creation
    // handler refused).
    bool create(HWND parent, const std::string& text, DWORD style, DWORD exStyle, int x, int y, int width, int height,
                int id = 0);

    // Who reports an error that a handler let escape: the application.
    using ErrorReporter = void (*)(const char* message);
    static void setErrorReporter(ErrorReporter reporter);

protected:
    // Returns true when the message was handled, with its result in `result`.
    virtual bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // What WM_CREATE does; false makes creation fail.
    virtual bool onCreate() { return true; }

private:
    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static bool registerClass();

    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
};
