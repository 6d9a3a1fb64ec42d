// The program's message boxes: modal, error icon, one OK button.
#pragma once

#include <windows.h>

#include <string>

#include "win32/WideText.h"

// Owned by `owner` when there is one. The texts are UTF-8 and shown as they
// are, whatever the system's code page: an ampersand is an ordinary
// character here, and a path in a message reads as the system names it.
inline void showErrorBox(HWND owner, const std::string& caption, const std::string& text)
{
    MessageBoxW(owner, wide(text).c_str(), wide(caption).c_str(), MB_OK | MB_ICONERROR);
}
