// The program's texts are UTF-8; Windows' Unicode (W) calls take UTF-16.
// Every path reaches the system through these, never through the ANSI code
// page, which cannot spell most of the world's names.
#pragma once

#include <string>
#include <string_view>

#include "settings/Utf16.h"

inline std::wstring wide(std::string_view text)
{
    const std::u16string units = utf16FromUtf8(text);
    return {units.begin(), units.end()};
}

inline std::string utf8(std::wstring_view text)
{
    return utf8FromUtf16(std::u16string(text.begin(), text.end()));
}
