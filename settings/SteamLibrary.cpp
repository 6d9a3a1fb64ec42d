#include "settings/SteamLibrary.h"

#include <algorithm>
#include <utility>

#include "settings/AsciiText.h"
#include "settings/KeyValues.h"
#include "settings/OutsidePaths.h"
#include "settings/SettingsError.h"

namespace steam {

namespace {

bool isNumber(std::string_view key)
{
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One way of writing each folder, so that the same one is not looked at
// twice and paths join with a backslash.
std::string withBackslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    while (path.size() > 2 && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

// The file's text; nullopt when it is missing, unreadable or too large to
// be Steam's. Never more than one byte past the most is read: a huge file
// costs no more than one of Steam's.
std::optional<std::string> readSmallFile(const FileSystem& files, const std::string& path)
{
    FileContents file = files.readPart(path, 0, MostFileBytes + 1);
    if (file.status != FileContents::Status::Read || file.bytes.size() > MostFileBytes) {
        return std::nullopt;
    }
    return std::move(file.bytes);
}

// A registry value that names a drive path; anything else, a value of the
// wrong type included, is no Steam folder.
template <typename Read>
std::optional<std::string> drivePathFrom(Read read)
{
    try {
        if (std::optional<std::string> path = read(); path && outside::isDrivePath(*path)) {
            return withBackslashes(std::move(*path));
        }
    } catch (const SettingsError&) {
        // as absent
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> libraryFoldersIn(std::string_view list)
{
    const std::optional<std::vector<keyvalues::Node>> root = keyvalues::parse(list);
    const keyvalues::Node* folders = root ? keyvalues::blockOf(*root, "libraryfolders") : nullptr;
    if (folders == nullptr) {
        return {};
    }
    std::vector<std::string> paths;
    for (const keyvalues::Node& library : folders->children) {
        if (!isNumber(library.key)) {
            continue;  // TimeNextStatsReport, ContentStatsID and the like
        }
        std::optional<std::string> path = library.isBlock ? keyvalues::textOf(library.children, "path")
                                                          : std::optional<std::string>(library.text);
        if (path && outside::isDrivePath(*path)) {
            paths.push_back(std::move(*path));
        }
    }
    return paths;
}

std::optional<std::string> installFolderIn(std::string_view manifest)
{
    const std::optional<std::vector<keyvalues::Node>> root = keyvalues::parse(manifest);
    const keyvalues::Node* state = root ? keyvalues::blockOf(*root, "AppState") : nullptr;
    if (state == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> folder = keyvalues::textOf(state->children, "installdir");
    if (!folder || !outside::isPlainName(*folder)) {
        return std::nullopt;
    }
    return folder;
}

std::optional<std::string> steamFolder(const Registry& registry)
{
    if (std::optional<std::string> user =
            drivePathFrom([&registry] { return registry.readUserString(UserKey, UserPathName); })) {
        return user;
    }
    return drivePathFrom([&registry] { return registry.readMachineString(MachineKey, MachinePathName, MachineView::Bits32); });
}

std::vector<std::string> libraries(const std::string& steamFolder, const FileSystem& files)
{
    std::vector<std::string> found{withBackslashes(steamFolder)};
    if (const std::optional<std::string> list = readSmallFile(files, found.front() + LibraryList)) {
        for (std::string& library : libraryFoldersIn(*list)) {
            library = withBackslashes(std::move(library));
            if (std::none_of(found.begin(), found.end(),
                             [&library](const std::string& known) { return ascii::sameName(known, library); })) {
                found.push_back(std::move(library));
            }
        }
    }
    return found;
}

std::string gameFolderIn(const std::string& library, const FileSystem& files)
{
    const std::optional<std::string> manifest = readSmallFile(files, library + GameManifest);
    const std::optional<std::string> named = manifest ? installFolderIn(*manifest) : std::nullopt;
    return library + GamesFolder + named.value_or(DefaultGameFolder);
}

}  // namespace steam
