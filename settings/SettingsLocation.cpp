#include "settings/SettingsLocation.h"

#include <algorithm>
#include <optional>
#include <utility>

std::string settingsPathFromInstallPath(const std::string& installPath)
{
    std::string upper = installPath;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    std::string path = installPath;
    const std::string executable = "SUN.EXE";
    // The last one names the executable; an earlier one belongs to a folder.
    const std::size_t at = upper.rfind(executable);
    if (at != std::string::npos) {
        path.erase(at, executable.size());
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

}  // namespace

SettingsLocation locateSettingsFile(const Registry& registry, const FileSystem& files, const VirtualStore& store)
{
    if (const std::optional<std::string> installPath = registry.readMachineString(GameRegKey, InstallPathName)) {
        SettingsLocation installed = candidate(settingsPathFromInstallPath(*installPath), files, store);
        if (installed.exists) {
            return installed;
        }
    }
    return candidate(std::string("./") + SettingsFileName, files, store);
}
