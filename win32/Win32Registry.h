// Reading the game's registry entry through the Windows API.
#pragma once

#include "settings/Registry.h"

class Win32Registry : public Registry {
public:
    [[nodiscard]] std::optional<std::string> readMachineString(const std::string& key,
                                                               const std::string& name) const override;
};
