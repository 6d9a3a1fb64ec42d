// The game's settings file, read and written on every call (nothing is
// cached), so what it reports is what the file holds now; where the game
// keeps its own copy of it, that copy (see GameFile.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/FileSystem.h"
#include "files/GameFile.h"

struct IntegerEntry {
    std::string_view key;
    std::int32_t value;
};

class TIniFile {
public:
    TIniFile(std::string path, FileSystem& files, std::optional<std::string> virtualCopy = std::nullopt)
        : file_(std::move(path), std::move(virtualCopy), files)
    {
    }

    // The file that reads and writes go to now: the game's copy while it
    // exists, else the original.
    [[nodiscard]] const std::string& path() const { return file_.path(); }
    // The file at its own place, whether or not the game uses a copy.
    [[nodiscard]] const std::string& originalPath() const { return file_.originalPath(); }

    // Where the game's own copy of the file is or would be, for a file in a
    // protected folder; nullopt elsewhere.
    [[nodiscard]] const std::optional<std::string>& virtualCopy() const { return file_.virtualCopy(); }

    // Never fails: a missing file, section or key, or a value that is not a
    // number, gives the fallback.
    [[nodiscard]] std::int32_t readInteger(std::string_view section, std::string_view key,
                                           std::int32_t fallback) const;

    // Reads the file as a save does, waiting out another program's hold on
    // it; throws UnreadableFile when it is there and cannot be read, so that
    // a save that writes other files first can stop before it writes any.
    void checkReadable() const;

    // Stores all the entries in one save: the file afterwards holds all of
    // them, or (after an error) is exactly as it was. Throws SettingsError;
    // UnreadableFile where the file is there and cannot be read.
    void writeIntegers(std::string_view section, std::span<const IntegerEntry> entries);

    void writeInteger(std::string_view section, std::string_view key, std::int32_t value)
    {
        const IntegerEntry entry{key, value};
        writeIntegers(section, std::span(&entry, 1));
    }

private:
    GameFile file_;
};
