// What locating the game's file needs of the registry.
#pragma once

#include <optional>
#include <string>

// The two views of the machine's keys on 64-bit Windows: a 32-bit
// program's installer writes to the 32-bit one, a 64-bit program's to the
// 64-bit one.
enum class MachineView { Bits32, Bits64 };

class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    virtual ~Registry() = default;

    // Value `name` of key `key` under HKEY_LOCAL_MACHINE, in `view`, opened
    // for reading only:
    // - nullopt when the key cannot be opened;
    // - the text up to its first NUL (empty when the value is absent or has
    //   no data); an expandable string comes back unexpanded;
    // - throws SettingsError when the value is not a string or its data cannot
    //   be fetched.
    [[nodiscard]] virtual std::optional<std::string> readMachineString(const std::string& key, const std::string& name,
                                                                       MachineView view) const = 0;

    // The same of key `key` under HKEY_CURRENT_USER, the user's own settings,
    // which have one view for 32- and 64-bit programs alike.
    [[nodiscard]] virtual std::optional<std::string> readUserString(const std::string& key,
                                                                    const std::string& name) const = 0;
};
