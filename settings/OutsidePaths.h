// Paths that other programs wrote, in their files or the registry: used only
// in forms that say plainly where they lead, a full path on a drive or one
// plain folder name. What stands at that place is not checked: a junction
// there, or a drive letter mapped to a network share, is followed as the
// system follows it (see the README on elevated runs).
#pragma once

#include <algorithm>
#include <string_view>

namespace outside {

// No Windows name holds a control character; a NUL would cut the path short
// on its way to the system.
inline bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// "X:\..." or "X:/...": a folder on a drive, never one taken from the
// current folder (".\", "Games", "C:Games") nor a network or device path
// ("\\server\share", "\\?\...").
inline bool isDrivePath(std::string_view path)
{
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && (path[2] == '\\' || path[2] == '/') &&
           !hasControlCharacter(path);
}

// One folder's name: nothing that climbs out of its parent or goes
// elsewhere ("..", "a\b", "C:x").
inline bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string_view::npos &&
           !hasControlCharacter(name);
}

}  // namespace outside
