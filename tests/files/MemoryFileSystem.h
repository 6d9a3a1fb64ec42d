// A file system held in memory, for driving the core without disk.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/FileSystem.h"
#include "files/Paths.h"
#include "files/SettingsError.h"
#include "files/VirtualStore.h"

class MemoryFileSystem : public FileSystem {
public:
    std::map<std::string, std::string> files;
    std::set<std::string> folders;     // a path here is no file: it reads as NotAFile
    std::set<std::string> unreadable;  // as if held open by another program, past the save's allowance
    std::set<std::string> readFails;   // as if this account may not read it, or its read broke off
    std::set<std::string> unlistable;  // folders that are there and cannot be listed
    // Held without sharing reading, until a save's waiting read waits the
    // hold out.
    std::set<std::string> heldBriefly;
    std::vector<std::string> readsInSave;  // the paths a save read first, in order
    mutable std::vector<std::string> looks;  // every path read, listed or looked for, in order
    std::vector<std::string> written;        // every file written, in order
    std::set<std::string> denied;      // folders where the system refuses saves
    std::set<std::string> missing;     // folders that do not exist until created
    std::map<std::string, unsigned> attributes;  // a file's own flags, which a save keeps
    bool refuseSaves = false;          // every save fails, though not for access
    std::set<std::string> undeletable;  // as if held open by another program
    // Called before each save with the file's path; may throw to make it
    // fail, as another program's hold would.
    std::function<void(const std::string&)> beforeSave;
    bool waiting = true;               // whether saves would wait out holds
    std::string currentFolder = "C:\\Current";  // where relative paths start
    int saves = 0;

    [[nodiscard]] bool isFile(const std::string& path) const override
    {
        looks.push_back(path);
        return files.contains(path);
    }

    [[nodiscard]] FileContents read(const std::string& path) const override
    {
        looks.push_back(path);
        if (unreadable.contains(path) || heldBriefly.contains(path)) {
            return {FileContents::Status::Held, {}};
        }
        if (folders.contains(path)) {
            return {FileContents::Status::NotAFile, {}};
        }
        if (readFails.contains(path)) {
            return {FileContents::Status::Unreadable, {}};
        }
        const auto file = files.find(path);
        if (file == files.end()) {
            return {FileContents::Status::Missing, {}};
        }
        return {FileContents::Status::Read, file->second};
    }

    [[nodiscard]] FileContents readPart(const std::string& path, std::uint64_t offset, std::size_t most) const override
    {
        FileContents contents = read(path);
        contents.bytes = offset < contents.bytes.size() ? contents.bytes.substr(offset, most) : std::string();
        return contents;
    }

    bool edit(const std::string& path, const Edit& edit, const std::string& madeFrom = {}) override
    {
        const std::string folder = paths::folderOf(path);
        if (denied.contains(folder)) {
            throw AccessDenied(cannotWriteMessage(path));
        }
        if (refuseSaves || missing.contains(folder)) {
            throw SettingsError(cannotWriteMessage(path));
        }
        if (folders.contains(path)) {
            throw UnreadableFile(path);
        }
        if (beforeSave) {
            beforeSave(path);
        }
        std::optional<std::string> bytes = edit(read(path));
        if (!bytes) {
            return false;
        }
        ++saves;
        written.push_back(path);
        if (!files.contains(path) && attributes.contains(madeFrom)) {
            attributes[path] = attributes[madeFrom];
        }
        files[path] = std::move(*bytes);
        return true;
    }

    bool remove(const std::string& path) override
    {
        if (undeletable.contains(path)) {
            return false;
        }
        files.erase(path);
        return true;
    }

    [[nodiscard]] FileContents readInSave(const std::string& path) override
    {
        waitOutBriefHold(path);
        return read(path);
    }

    [[nodiscard]] FileContents readPartInSave(const std::string& path, std::uint64_t offset, std::size_t most) override
    {
        waitOutBriefHold(path);
        return readPart(path, offset, most);
    }

    void beginSave() override { waiting = true; }
    void stopWaiting() override { waiting = false; }

    [[nodiscard]] std::optional<std::vector<std::string>> fileNamesIn(const std::string& folder) const override
    {
        looks.push_back(folder);
        if (unlistable.contains(folder)) {
            return std::nullopt;
        }
        std::vector<std::string> names;
        for (const auto& [path, bytes] : files) {
            if (paths::folderOf(path) == folder) {
                names.push_back(path.substr(folder.size() + 1));
            }
        }
        return names;
    }

    [[nodiscard]] std::string fullPath(const std::string& path) const override
    {
        if (path.size() > 1 && path[1] == ':') {
            return path;
        }
        return currentFolder + "\\" + (path.starts_with("./") ? path.substr(2) : path);
    }

    void createFolders(const std::string& folder) override
    {
        if (denied.contains(folder)) {
            throw AccessDenied(cannotWriteMessage(folder));
        }
        missing.erase(folder);
        folders.insert(folder);
    }

private:
    // A save's read: noted, and a brief hold ends while the save may wait.
    void waitOutBriefHold(const std::string& path)
    {
        readsInSave.push_back(path);
        if (waiting) {
            heldBriefly.erase(path);
        }
    }
};
