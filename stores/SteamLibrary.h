// Where Steam installed the game. Steam's folder is one of its libraries,
// and its steamapps\libraryfolders.vdf lists them all; in a library, the
// game's manifest steamapps\appmanifest_2229880.acf names the game's folder
// under steamapps\common. Steam's registry values and files are only read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileSystem.h"
#include "files/Registry.h"

namespace steam {

inline constexpr const char* UserKey = "Software\\Valve\\Steam";  // under HKEY_CURRENT_USER
inline constexpr const char* UserPathName = "SteamPath";           // with forward slashes
inline constexpr const char* MachineKey = "SOFTWARE\\Valve\\Steam";  // under HKEY_LOCAL_MACHINE
inline constexpr const char* MachinePathName = "InstallPath";
inline constexpr const char* LibraryList = "steamapps\\libraryfolders.vdf";
inline constexpr const char* GameManifest = "steamapps\\appmanifest_2229880.acf";
inline constexpr const char* GamesFolder = "steamapps\\common";
// Where the game goes when its manifest does not say.
inline constexpr const char* DefaultGameFolder = "Command & Conquer Tiberian Sun";

// Steam writes these files a few kilobytes long; a larger file than this is
// not one of them, and is not read.
inline constexpr std::size_t MostFileBytes = std::size_t{1} << 20U;

// Every library the list names, in its order, as written, however many:
// what the list says (for tests and the fuzzer). The program asks
// libraries(), which looks at no more than MostLibraries. It has two forms:
//     "libraryfolders" { "0" { "path" "C:\\Steam" "apps" {...} } "1" {...} }
// and, before 2021, "1" "D:\\SteamLibrary" beside other keys. Only drive
// paths count; none for a file that is not such a list.
std::vector<std::string> libraryFoldersIn(std::string_view list);

// The game's folder name that a manifest ("AppState" { "installdir" ... })
// gives; nullopt unless that is one plain folder name.
std::optional<std::string> installFolderIn(std::string_view manifest);

// Steam's folder: SteamPath of this user, else InstallPath of the machine's
// Steam (32-bit view), each only when it is a drive path. Backslashes
// throughout, no separator at the end. A value the registry cannot give as
// text counts as absent.
std::optional<std::string> steamFolder(const Registry& registry);

// Players keep a few libraries, seldom more than one a drive. Each one
// looked at costs the window's thread a read and a probe or two before the
// window shows, and a 1 MB list can name tens of thousands: only the first
// ones count, which leaves room for far more than a player has.
inline constexpr std::size_t MostLibraries = 64;

// Steam's folder first, then the libraries its list names, each once (a
// folder written in another letter case, with forward slashes or with
// separators at its end is the same one): at most MostLibraries in all.
std::vector<std::string> libraries(const std::string& steamFolder, const FileSystem& files);

// The folder the game would have in the library: the one its manifest names,
// or DefaultGameFolder where the library holds no usable manifest.
std::string gameFolderIn(const std::string& library, const FileSystem& files);

}  // namespace steam
