// The CnCNet client, a launcher many players start the game from: it writes
// the game's screen size into SUN.INI each time it starts the game, so a
// size set anywhere else lasts only until then.
#pragma once

#include <string>

#include "files/FileSystem.h"
#include "files/Paths.h"

// The client's own settings, which every install of it has.
inline constexpr const char* CnCNetClientFile = "Resources\\ClientDefinitions.ini";

inline bool holdsCnCNetClient(const std::string& gameFolder, const FileSystem& files)
{
    return files.isFile(paths::joined(gameFolder, CnCNetClientFile));
}
