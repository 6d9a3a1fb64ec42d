#include "settings/SettingsLocation.h"

#include <optional>
#include <utility>

#include "files/AsciiText.h"
#include "files/Paths.h"
#include "stores/EaApp.h"
#include "stores/SteamLibrary.h"

std::string settingsPathFromInstallPath(const std::string& installPath)
{
    std::string path = installPath;
    // The last one names the executable; an earlier one belongs to a folder.
    const std::size_t at = ascii::lowered(installPath).rfind("sun.exe");
    if (at != std::string::npos) {
        path.erase(at, std::string_view("sun.exe").size());
    }
    return path + SettingsFileName;
}

namespace {

// The path, and where the game's copy of it would be.
SettingsLocation candidate(std::string path, const FileSystem& files, const VirtualStore& store)
{
    SettingsLocation location{std::move(path), false, std::nullopt};
    location.virtualCopy = virtualStoreCopyOf(files.fullPath(location.SettingsPath), store);
    location.exists = files.isFile(location.SettingsPath) ||
                      (location.virtualCopy && files.isFile(*location.virtualCopy));
    return location;
}

std::optional<SettingsLocation> inSteam(const Registry& registry, const FileSystem& files, const VirtualStore& store)
{
    const std::optional<std::string> steamFolder = steam::steamFolder(registry);
    if (!steamFolder) {
        return std::nullopt;
    }
    for (const std::string& library : steam::libraries(*steamFolder, files)) {
        SettingsLocation location =
            candidate(paths::joined(steam::gameFolderIn(library, files), SettingsFileName), files, store);
        if (location.exists) {
            return location;
        }
    }
    return std::nullopt;
}

std::optional<SettingsLocation> inEaAppFolder(const Registry& registry, const FileSystem& files,
                                              const VirtualStore& store)
{
    for (const MachineView view : {MachineView::Bits32, MachineView::Bits64}) {
        if (const std::optional<std::string> folder = ea::gameFolder(registry, view)) {
            SettingsLocation location = candidate(paths::joined(*folder, SettingsFileName), files, store);
            if (location.exists) {
                return location;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

SettingsLocation locateSettingsFile(const Registry& registry, const FileSystem& files, const VirtualStore& store,
                                    ElevationCheck elevated)
{
    if (const std::optional<std::string> installPath =
            registry.readMachineString(GameRegKey, InstallPathName, MachineView::Bits32)) {
        SettingsLocation installed = candidate(settingsPathFromInstallPath(*installPath), files, store);
        if (installed.exists) {
            return installed;
        }
    }
    SettingsLocation current = candidate(std::string("./") + SettingsFileName, files, store);
    if (current.exists) {
        return current;
    }
    if (!elevated()) {
        if (std::optional<SettingsLocation> steamInstall = inSteam(registry, files, store)) {
            return std::move(*steamInstall);
        }
    }
    if (std::optional<SettingsLocation> eaInstall = inEaAppFolder(registry, files, store)) {
        return std::move(*eaInstall);
    }
    return current;
}
