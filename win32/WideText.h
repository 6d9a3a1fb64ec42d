// The program's texts are UTF-8; Windows' Unicode (W) calls take UTF-16.
// Every path reaches the system through these, never through the ANSI code
// page, which cannot spell most of the world's names.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "files/Utf16.h"

inline std::wstring wide(std::string_view text)
{
    const std::u16string units = utf16FromUtf8(text);
    return {units.begin(), units.end()};
}

inline std::string utf8(std::wstring_view text)
{
    return utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

// A text that a Windows call fills in, for the calls that answer with the
// length they wrote, or with the room they need (its NUL included) when the
// room given is too small, or with 0 on failure: asked with room for `guess`
// characters, then again with the room it needs. Empty when the call fails.
template <typename Call>
std::wstring filledIn(Call call, DWORD guess = MAX_PATH)
{
    std::wstring text(guess, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
        if (length == 0) {
            return {};
        }
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(length);  // the room it needs, its NUL included
    }
    return {};
}
