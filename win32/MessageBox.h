// The program's message boxes: modal, error icon, one OK button.
#pragma once

#include <windows.h>

#include <string>

// Owned by `owner` when there is one. The text is shown as it is: an
// ampersand is an ordinary character here.
inline void showErrorBox(HWND owner, const std::string& caption, const std::string& text)
{
    MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}
