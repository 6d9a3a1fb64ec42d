// The game's settings file, read and written on every call (nothing is
// cached), so what it reports is what the file holds now.
//
// A file in a folder that Windows protects may have a per-user copy, which
// the game then uses instead (see VirtualStore.h). While that copy exists, it
// is the file that is read and written. While it does not, the original is;
// and when the system refuses access to the original, the save goes to the
// copy, created with its folders, as the game's own next save would do.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/FileSystem.h"

struct IntegerEntry {
    std::string_view key;
    std::int32_t value;
};

class TIniFile {
public:
    TIniFile(std::string path, FileSystem& files, std::optional<std::string> virtualCopy = std::nullopt)
        : path_(std::move(path)), virtualCopy_(std::move(virtualCopy)), files_(files)
    {
    }

    // The file that reads and writes go to now: the game's copy while it
    // exists, else the original.
    [[nodiscard]] const std::string& path() const;

    // Where the game's own copy of the file is or would be, for a file in a
    // protected folder; nullopt elsewhere.
    [[nodiscard]] const std::optional<std::string>& virtualCopy() const { return virtualCopy_; }

    // Never fails: a missing file, section or key, or a value that is not a
    // number, gives the fallback.
    [[nodiscard]] std::int32_t readInteger(std::string_view section, std::string_view key,
                                           std::int32_t fallback) const;

    // Stores all the entries in one save: the file afterwards holds all of
    // them, or (after an error) is exactly as it was. Throws SettingsError.
    void writeIntegers(std::string_view section, std::span<const IntegerEntry> entries);

    void writeInteger(std::string_view section, std::string_view key, std::int32_t value)
    {
        const IntegerEntry entry{key, value};
        writeIntegers(section, std::span(&entry, 1));
    }

private:
    std::string path_;
    std::optional<std::string> virtualCopy_;
    FileSystem& files_;
};
