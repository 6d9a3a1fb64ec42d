// The application object: its title, the main window, the message loop and
// the exit code, and the report of any error that no handler took.
#pragma once

#include <windows.h>

#include <string>

class Application {
public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    static Application& instance();

    void setTitle(std::string title) { title_ = std::move(title); }
    [[nodiscard]] const std::string& title() const { return title_; }

    // The first window registered is the main window: closing it ends the loop.
    void setMainWindow(HWND window) { mainWindow_ = window; }
    [[nodiscard]] HWND mainWindow() const { return mainWindow_; }

    // Shows the main window and runs the loop until it closes; returns the
    // process's exit code.
    int run();

    // An error box captioned with the title: the message and a full stop.
    void showError(const std::string& message) const;

private:
    static void reportUnhandled(const char* message);
    [[nodiscard]] bool translateDialogKey(MSG& message) const;

    std::string title_;
    HWND mainWindow_ = nullptr;
};
