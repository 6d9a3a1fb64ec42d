#include "settings/SettingsLocation.h"

#include <algorithm>
#include <optional>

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

SettingsLocation locateSettingsFile(const Registry& registry, const FileSystem& files)
{
    SettingsLocation location;
    if (const std::optional<std::string> installPath = registry.readMachineString(GameRegKey, InstallPathName)) {
        location.SettingsPath = settingsPathFromInstallPath(*installPath);
    }
    if (location.SettingsPath.empty() || !files.isFile(location.SettingsPath)) {
        location.SettingsPath = std::string("./") + SettingsFileName;
    }
    location.exists = files.isFile(location.SettingsPath);
    return location;
}
