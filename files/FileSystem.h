// What the program needs of the file system. Each platform supplies
// one; tests can supply their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A file as read, and where it could not be read, why: another program
// held it without sharing reading (Held; in a save, past its allowance);
// what stands at the path is no file at all but a folder or a device
// (NotAFile); or anything else, a file this account may not read or one
// opened and not read whole (Unreadable).
struct FileContents {
    enum class Status { Read, Missing, Held, NotAFile, Unreadable };
    Status status = Status::Missing;
    std::string bytes;

    // Whether the read failed: the path holds something that was not read.
    [[nodiscard]] bool failed() const { return status != Status::Read && status != Status::Missing; }
};

// Which file was read, how long it was and when it was last written. A save
// tells by the first two whether another file has been put in its file's
// place; whether anyone has written the file since it was read, it tells by
// the bytes, as two writes of the same size within the clock's step (2 s on
// FAT) leave the rest alike. Zero for a file that is not there.
struct FileStamp {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t written = 0;
    bool operator==(const FileStamp&) const = default;
};

// How a file is read: at once, or as a save reads it, waiting out another
// program's hold on it (see FileSystem::readInSave).
enum class ReadAs { Now, InSave };

// A file's new bytes, made from what it holds now; nullopt to leave the file
// as it is, unwritten. Throws SettingsError to give the save up, leaving the
// file as it is. It refers to the function it is made from, which must
// outlive it: it is for passing a lambda to a call, at the cost of one
// indirect call instead of std::function's machinery.
class Edit {
public:
    template <typename Function>
        requires(!std::is_same_v<std::remove_cvref_t<Function>, Edit>)
    // cppcheck-suppress noExplicitConstructor ; made from a lambda where it is passed
    Edit(const Function& function)  // NOLINT(google-explicit-constructor): as above
        : function_(&function),
          call_([](const void* callee, const FileContents& now) -> std::optional<std::string> {
              return (*static_cast<const Function*>(callee))(now);
          })
    {
    }

    std::optional<std::string> operator()(const FileContents& now) const { return call_(function_, now); }

private:
    const void* function_;
    std::optional<std::string> (*call_)(const void*, const FileContents&);
};

// The steps of a save, named so that tests can make any one of them fail.
// Details: carrying the old file's own details over to the new one. Replace:
// each try of the rename; where a platform waits out another program's hold
// on the file, a failure there is such a hold, and is tried again. The order
// in which a platform takes them is its own, not part of the contract.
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

    // The whole file. Held: another program holds it open without sharing
    // reading; NotAFile: a folder or a device stands at the path; Unreadable:
    // every other error but "does not exist".
    [[nodiscard]] virtual FileContents read(const std::string& path) const = 0;

    // Makes the file hold what `edit` makes of it, all or nothing: the file is
    // read, the new bytes go to a fresh file in the same folder, reach the
    // disk, and then take the old file's place in one rename. Just before the
    // rename, the file is compared with what the edit was made from: the same
    // file, byte for byte. One that another program wrote meanwhile (while the
    // save waited out its hold, say) is read again and edited anew, within the
    // same wait. A file that was not there is never put in place over one
    // made meanwhile. (Over a file that was there, a moment between that
    // comparison and the rename stays open: a write within it is lost.) An
    // edit that gives nullopt leaves the file unwritten; edit returns
    // whether it wrote.
    //
    // The new file keeps what was the old one's own: on Windows its
    // attributes (hidden, system, not indexed), creation time and access
    // rules, on POSIX its mode. A file made anew from another one, `madeFrom`
    // (the original of a per-user copy), takes that file's attributes, and
    // that file too is compared before the rename with what it held when the
    // edit was made. A symbolic link is followed and stays a link. A read-only
    // file is refused, and so is a folder or a device at the path, as
    // UnreadableFile: there is no file to edit. Throws SettingsError naming
    // the path, AccessDenied when the system refused access for want of
    // rights; on every failure the file is as it was and no temporary file
    // is left, or TemporaryFileLeft names the one that could not be removed.
    virtual bool edit(const std::string& path, const Edit& edit, const std::string& madeFrom = {}) = 0;

    // Makes the file hold exactly `bytes`, whatever it holds now; as edit.
    void replace(const std::string& path, std::string_view bytes, const std::string& madeFrom = {})
    {
        edit(path, [bytes](const FileContents& /*now*/) { return std::string(bytes); }, madeFrom);
    }

    // The whole file, as a save reads what decides its bytes. Where a
    // platform waits out other programs' holds, a hold that keeps the file
    // from being read is waited out, from the save's one allowance (see
    // beginSave); a file that is not there is not waited for.
    [[nodiscard]] virtual FileContents readInSave(const std::string& path) { return read(path); }

    // Starts a save of one or more files. Where a platform waits out other
    // programs' holds on a file (a virus scanner's, say), the edits from here
    // on share one allowance for it, so that a hold on a whole folder costs a
    // save one wait, not one for each of its files.
    virtual void beginSave() {}
    // From here on, edits wait for no hold: what a failed save puts back is
    // put back at once, or not at all.
    virtual void stopWaiting() {}

    // Removes the file; false when it is still there.
    virtual bool remove(const std::string& path) = 0;

    // At most `most` bytes of the file from `offset`, fewer where it ends
    // sooner: for a file that may be huge or sparse, of which only a part is
    // wanted.
    [[nodiscard]] virtual FileContents readPart(const std::string& path, std::uint64_t offset,
                                                std::size_t most) const = 0;
    // The same, as a save reads: as readInSave.
    [[nodiscard]] virtual FileContents readPartInSave(const std::string& path, std::uint64_t offset, std::size_t most)
    {
        return readPart(path, offset, most);
    }

    // The names of the files in the folder, not of its folders; none for a
    // folder that does not exist (or a file in its place). nullopt when the
    // folder is there and could not be listed whole (this account may not
    // list it, say): never taken for an empty folder.
    [[nodiscard]] virtual std::optional<std::vector<std::string>> fileNamesIn(const std::string& folder) const = 0;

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
    // Lets a test act as another program might, after a save's last look at
    // the file and just before its rename.
    virtual void justBeforeRename() const {}
};
