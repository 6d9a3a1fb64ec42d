// The POSIX file system under the core's Windows paths: the core joins
// names with backslashes, and here they name the same files with slashes.
#pragma once

#include <algorithm>
#include <string>

#include "posix/PosixFileSystem.h"

class SlashedFileSystem : public FileSystem {
public:
    [[nodiscard]] bool isFile(const std::string& path) const override { return posix_.isFile(slashed(path)); }
    [[nodiscard]] FileContents read(const std::string& path) const override { return posix_.read(slashed(path)); }
    [[nodiscard]] FileContents readPart(const std::string& path, std::uint64_t offset, std::size_t most) const override
    {
        return posix_.readPart(slashed(path), offset, most);
    }
    bool edit(const std::string& path, const Edit& edit, const std::string& madeFrom = {}) override
    {
        return posix_.edit(slashed(path), edit, madeFrom.empty() ? madeFrom : slashed(madeFrom));
    }
    bool remove(const std::string& path) override { return posix_.remove(slashed(path)); }
    [[nodiscard]] std::optional<std::vector<std::string>> fileNamesIn(const std::string& folder) const override
    {
        return posix_.fileNamesIn(slashed(folder));
    }
    void createFolders(const std::string& folder) override { posix_.createFolders(slashed(folder)); }
    [[nodiscard]] std::string fullPath(const std::string& path) const override
    {
        return posix_.fullPath(slashed(path));
    }

private:
    static std::string slashed(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }
    PosixFileSystem posix_;
};
