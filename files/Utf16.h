// Paths are UTF-8 in this program; Windows spells them in UTF-16. A Windows
// name may hold a lone surrogate, which UTF-8 cannot: such a unit travels as
// the three bytes UTF-8 gives its number (the WTF-8 rule), so that every name
// Windows hands us goes back to it unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A byte that starts no well-formed sequence becomes U+FFFD; the program's
// own paths never hold one.
std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::u16string_view text);

// The code point that begins at byte `at` of `text`, with `at` moved past
// it; a byte that begins no well-formed sequence gives U+FFFD and one step.
char32_t nextCodePoint(std::string_view text, std::size_t& at);
