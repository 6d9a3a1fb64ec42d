// A file system held in memory, for driving the settings code without disk.
#pragma once

#include <map>
#include <set>
#include <string>

#include "settings/FileSystem.h"
#include "settings/SettingsError.h"

class MemoryFileSystem : public FileSystem {
public:
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::set<std::string> unreadable;  // as if held open by another program
    bool refuseSaves = false;
    int saves = 0;

    [[nodiscard]] bool isFile(const std::string& path) const override { return files.contains(path); }

    [[nodiscard]] FileContents read(const std::string& path) const override
    {
        if (unreadable.contains(path) || folders.contains(path)) {
            return {FileContents::Status::Unreadable, {}};
        }
        const auto file = files.find(path);
        if (file == files.end()) {
            return {FileContents::Status::Missing, {}};
        }
        return {FileContents::Status::Read, file->second};
    }

    void replace(const std::string& path, std::string_view bytes) override
    {
        if (refuseSaves) {
            throw SettingsError(cannotWriteMessage(path));
        }
        ++saves;
        files[path] = std::string(bytes);
    }
};
