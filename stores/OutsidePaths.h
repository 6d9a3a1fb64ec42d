// Paths that other programs wrote, in their files or the registry: used only
// in forms that say plainly where they lead, a full path on a drive or one
// plain folder name. What stands at that place is not checked: a junction
// there, or a drive letter mapped to a network share, is followed as the
// system follows it (see the README on elevated runs).
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "files/Registry.h"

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

// A registry value in which another program names a folder: in the user's
// own settings (HKEY_CURRENT_USER), or in the machine's, in one of its views.
struct RegistryValue {
    enum class Hive { User, Machine };
    Hive hive;
    const char* key;
    const char* name;
    MachineView view = MachineView::Bits32;
};

// The folder that the value names, written one way (see paths::normalFolder);
// nullopt where there is none, or it is no text, or it names no drive path.
std::optional<std::string> folderNamedBy(const Registry& registry, const RegistryValue& value);

}  // namespace outside
