// Reading the game's and its stores' registry entries through the Windows API.
#pragma once

#include "files/Registry.h"

class Win32Registry : public Registry {
public:
    [[nodiscard]] std::optional<std::string> readMachineString(const std::string& key, const std::string& name,
                                                               MachineView view) const override;
    [[nodiscard]] std::optional<std::string> readUserString(const std::string& key,
                                                            const std::string& name) const override;
};
