// Where this Windows keeps the folders that UAC file virtualization covers,
// and how it spells a path in full.
#pragma once

#include <string>

#include "settings/VirtualStore.h"

// Program Files (both of them), the Windows folder and ProgramData, and this
// user's %LOCALAPPDATA%\VirtualStore, as the system names them to every
// process. A folder the system does not name is left out.
VirtualStore systemVirtualStore();

// The path as Windows opens it: from the current folder when relative, with
// "." and ".." resolved, and short (8.3) names given as their long names.
std::string fullPathOf(const std::string& path);
