// Finding the game's settings file: where the game's registry entry says it
// is installed, else in the current folder.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "settings/FileSystem.h"
#include "settings/Registry.h"
#include "settings/VirtualStore.h"

inline constexpr std::array<const char*, 3> LocationTexts{
    "SUN.INI",                         // the settings file's name
    "Software\\Westwood\\Tiberian Sun",  // the game's key under HKEY_LOCAL_MACHINE
    "InstallPath",                     // full path of the game's executable
};
inline constexpr const char* SettingsFileName = LocationTexts[0];
inline constexpr const char* GameRegKey = LocationTexts[1];
inline constexpr const char* InstallPathName = LocationTexts[2];

struct SettingsLocation {
    std::string SettingsPath;
    bool exists = false;
    // Where Windows keeps the game's own copy of a file in a protected
    // folder (see VirtualStore.h); nullopt for a file elsewhere.
    std::optional<std::string> virtualCopy;
};

// The install path with its last "SUN.EXE" (any letter case) cut out and
// "SUN.INI" appended.
std::string settingsPathFromInstallPath(const std::string& installPath);

// A file counts as there when it or the game's copy of it exists: the game
// sees its copy at the original's place, even with no original at all.
// Throws SettingsError when the registry value is unreadable (wrong type).
SettingsLocation locateSettingsFile(const Registry& registry, const FileSystem& files, const VirtualStore& store);
