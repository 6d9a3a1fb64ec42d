// What the settings code needs of the file system. Each platform supplies
// one; tests can supply their own.
#pragma once

#include <string>
#include <string_view>

struct FileContents {
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    std::string bytes;
};

// The steps of a save, named so that tests can make any one of them fail.
// Details: carrying the old file's own details over to the new one. Replace:
// each try of the rename; where a platform waits out another program's hold
// on the file, a failure there is such a hold, and is tried again.
enum class SaveStep { Create, Write, Flush, Details, Replace };

class FileSystem {
public:
    FileSystem() = default;
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;
    virtual ~FileSystem() = default;

    // Paths are UTF-8 text, whatever the system spells them in.

    // True only when a regular file (not a folder) exists at the path; a
    // relative path is taken from the current folder.
    [[nodiscard]] virtual bool isFile(const std::string& path) const = 0;

    // The whole file. Unreadable covers a file another program holds open
    // without sharing, a folder, and every other error but "does not exist".
    [[nodiscard]] virtual FileContents read(const std::string& path) const = 0;

    // Makes the file hold exactly `bytes`, all or nothing: the new bytes go to
    // a fresh file in the same folder, reach the disk, and then take the old
    // file's place in one rename. The new file keeps what was the old one's
    // own: on Windows its attributes (hidden, system, not indexed), creation
    // time and access rules, on POSIX its mode. A file made anew takes the
    // attributes of the file at `attributesOf`, if one is named. A symbolic
    // link is followed and stays a link. A read-only file is refused. Throws
    // SettingsError naming the path, AccessDenied when the system refused
    // access; on every failure the file is as it was and no temporary file is
    // left.
    virtual void replace(const std::string& path, std::string_view bytes, const std::string& attributesOf = {}) = 0;

    // Makes the folder, and each missing folder on the way to it. Throws
    // SettingsError when one cannot be made; a folder that exists is fine.
    virtual void createFolders(const std::string& folder) = 0;

    // The path as the system opens it: absolute (a relative path is taken
    // from the current folder), and in the system's own form of it, where it
    // has one (on Windows: "." and ".." resolved, short 8.3 names long).
    [[nodiscard]] virtual std::string fullPath(const std::string& path) const = 0;

protected:
    // Lets a test make the save fail at a step, as if the system call had.
    [[nodiscard]] virtual bool failAt(SaveStep /*step*/) const { return false; }
};
