// Finding the game's settings file: where the game's registry entry says it
// is installed, else in the current folder, else where Steam or the EA app
// installed it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "files/FileSystem.h"
#include "files/Registry.h"
#include "files/VirtualStore.h"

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

// Whether this process runs elevated, with an administrator's full rights.
// Asked only where the answer matters, as asking costs the system a request.
using ElevationCheck = bool (*)();

// The first of these places whose file is there:
// 1. where the game's registry entry says (InstallPath, 32-bit view);
// 2. the current folder;
// 3. the game's folder in one of Steam's libraries (see SteamLibrary.h),
//    unless `elevated` says so: a standard user can write Steam's value in
//    the user's registry and its library list, and a program with an
//    administrator's rights must not be steered by them;
// 4. the folder of the EA app's entry (see EaApp.h), in the 32-bit view,
//    then the 64-bit one.
// The last two are looked at only when the first two fail, so that start-up
// asks nothing more of the system where it finds the file as it always has.
// Steam's and the EA app's values and files are another program's: one that
// cannot be read, or names no drive path, is not there. Where no place holds
// the file, the current folder's path, which does not exist.
//
// A file counts as there when it or the game's copy of it exists: the game
// sees its copy at the original's place, even with no original at all.
// Throws SettingsError when the game's registry value is unreadable (wrong
// type).
SettingsLocation locateSettingsFile(const Registry& registry, const FileSystem& files, const VirtualStore& store,
                                    ElevationCheck elevated);
