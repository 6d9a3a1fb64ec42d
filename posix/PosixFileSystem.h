// The file system on Linux and other POSIX systems, for the native tests and
// benchmarks of the core.
#pragma once

#include "files/FileSystem.h"

class PosixFileSystem : public FileSystem {
public:
    [[nodiscard]] bool isFile(const std::string& path) const override;
    [[nodiscard]] FileContents read(const std::string& path) const override;
    [[nodiscard]] FileContents readPart(const std::string& path, std::uint64_t offset, std::size_t most) const override;
    bool edit(const std::string& path, const Edit& edit, const std::string& madeFrom = {}) override;
    bool remove(const std::string& path) override;
    [[nodiscard]] std::optional<std::vector<std::string>> fileNamesIn(const std::string& folder) const override;
    void createFolders(const std::string& folder) override;
    [[nodiscard]] std::string fullPath(const std::string& path) const override;
};
