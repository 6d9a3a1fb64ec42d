// The game's settings file, read and written on every call (nothing is
// cached), so what it reports is what the file holds now.
#pragma once

#include <cstdint>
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
    TIniFile(std::string path, FileSystem& files) : path_(std::move(path)), files_(files) {}

    [[nodiscard]] const std::string& path() const { return path_; }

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
    FileSystem& files_;
};
