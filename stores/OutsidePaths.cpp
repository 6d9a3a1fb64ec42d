#include "stores/OutsidePaths.h"

#include <utility>

#include "files/Paths.h"
#include "files/SettingsError.h"

namespace outside {

std::optional<std::string> folderNamedBy(const Registry& registry, const RegistryValue& value)
{
    try {
        std::optional<std::string> folder = value.hive == RegistryValue::Hive::User
                                                ? registry.readUserString(value.key, value.name)
                                                : registry.readMachineString(value.key, value.name, value.view);
        if (folder && isDrivePath(*folder)) {
            return paths::normalFolder(std::move(*folder));
        }
    } catch (const SettingsError&) {
        // a value that is no text names no folder
    }
    return std::nullopt;
}

}  // namespace outside
