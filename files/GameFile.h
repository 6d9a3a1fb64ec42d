// A file in the game's folder, as the game sees it. A file in a folder that
// Windows protects may have a per-user copy, which the game then uses instead
// (see VirtualStore.h). While that copy exists, it is the file that is read
// and written. While it does not, the original is; and when the system
// refuses access to the original, the save goes to the copy, created with its
// folders, as the game's own next save would do.
#pragma once

#include <optional>
#include <string>

#include "files/FileSystem.h"

class GameFile {
public:
    GameFile(std::string path, std::optional<std::string> virtualCopy, FileSystem& files)
        : path_(std::move(path)), virtualCopy_(std::move(virtualCopy)), files_(&files)
    {
    }

    // The file that reads and writes go to now: the game's copy while it
    // exists, else the original.
    [[nodiscard]] const std::string& path() const;
    // The file at its own place, whether or not the game uses a copy.
    [[nodiscard]] const std::string& originalPath() const { return path_; }
    // Where the game's own copy of the file is or would be, for a file in a
    // protected folder; nullopt elsewhere.
    [[nodiscard]] const std::optional<std::string>& virtualCopy() const { return virtualCopy_; }

    [[nodiscard]] FileContents read() const { return files_->read(path()); }
    // As a save reads it, waiting out a hold (see FileSystem::readInSave).
    [[nodiscard]] FileContents readInSave() const { return files_->readInSave(path()); }

    struct Saved {
        std::string path;  // the file written: the original or the game's copy
        bool created;      // it did not exist before
    };

    // Saves what `edit` makes of the file, as FileSystem::edit does; where the
    // system refuses access to the original, in the game's copy instead,
    // edited from the original. nullopt when the edit left the file unwritten.
    std::optional<Saved> edit(const Edit& edit) const;

private:
    std::string path_;
    std::optional<std::string> virtualCopy_;
    FileSystem* files_;
};
