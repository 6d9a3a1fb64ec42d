// Letter case and blanks as the game's and the renderer's files know them:
// ASCII only, whatever the code page.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace ascii {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), lower);
    return text;
}

// Equal but for the letter case of A to Z.
inline bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace ascii
