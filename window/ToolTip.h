// A tip for one control, whose text its owner gives each time it comes up.
// It is made on first need, the first time the mouse comes onto the control:
// the common controls are loaded only then, so start-up never pays for them.
#pragma once

#include <windows.h>

#include <string>

class ToolTip {
public:
    ToolTip() = default;
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;
    ~ToolTip();

    [[nodiscard]] bool exists() const { return window_ != nullptr; }

    // Makes the tip for `tool`, a child of `owner`, shown whether or not the
    // window is active, `maxWidth` pixels wide at most, one line of its text
    // to a line of the tip. The owner answers its requests for text (fill()).
    bool attach(HWND owner, HWND tool, int maxWidth);

    // For the owner's WM_NOTIFY: whether it is this tip asking for its text,
    // and the answer, `text` (UTF-8).
    [[nodiscard]] bool asksForText(LPARAM notification) const;
    void fill(LPARAM notification, const std::string& text);

private:
    HWND window_ = nullptr;
    std::wstring text_;  // kept while the tip shows it
};
