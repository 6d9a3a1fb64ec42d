// Windows' per-user copies of files in protected folders (UAC file
// virtualization). A 32-bit program without a manifest, such as the game,
// that may not write a file under Program Files, the Windows folder or
// ProgramData gets a copy of it under %LOCALAPPDATA%\VirtualStore, and from
// then on reads and writes only that copy. This program is not redirected,
// so it finds the game's copy itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VirtualStore {
    std::vector<std::string> protectedFolders;  // full paths, as the system names them
    std::string root;                           // %LOCALAPPDATA%\VirtualStore
};

// Where Windows keeps the copy of the file at `fullPath`: the store's root
// followed by the path without its drive. nullopt when the file lies in no
// protected folder. Paths are UTF-8 and compare as Windows compares them:
// without regard to letter case, '/' the same as '\', doubled separators as
// one.
std::optional<std::string> virtualStoreCopyOf(std::string_view fullPath, const VirtualStore& store);
