// Where the EA app (or Origin before it) installed the game: the folder that
// its entry under HKEY_LOCAL_MACHINE names. The EA app's installer writes the
// entry to the registry's 32-bit view; other installers of the game write it
// to the 64-bit one. The registry is only read.
#pragma once

#include <optional>
#include <string>

#include "files/Registry.h"
#include "stores/OutsidePaths.h"

namespace ea {

inline constexpr const char* GameKey = "SOFTWARE\\EA Games\\Command and Conquer Tiberian Sun";
inline constexpr const char* FolderName = "Install Dir";

// The game's folder that the entry in `view` names, written one way (see
// paths::normalFolder); nullopt where there is no entry, or it is no text,
// or it names no drive path.
inline std::optional<std::string> gameFolder(const Registry& registry, MachineView view)
{
    return outside::folderNamedBy(registry, {outside::RegistryValue::Hive::Machine, GameKey, FolderName, view});
}

}  // namespace ea
