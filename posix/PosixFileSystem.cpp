#include "posix/PosixFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/SettingsError.h"

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }

    // Closing can report a write that failed late, so its result counts.
    bool close()
    {
        if (fd_ < 0) {
            return true;
        }
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// From `offset` to the end of the file, or `most` bytes; `size` is what it
// is expected to hold.
bool readFrom(int fd, std::uint64_t offset, std::size_t size, std::size_t most, std::string& bytes)
{
    // One byte of room beyond the size, so that reading up to the end needs
    // no regrowth of the buffer.
    bytes.resize(std::min(size + 1, most));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled == most) {
                break;
            }
            bytes.resize(std::min(filled + 4096, most));  // the file grew while we read
        }
        const ssize_t got = ::pread(fd, bytes.data() + filled, bytes.size() - filled,
                                    static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return true;
}

// The file a save must change: the target of a symbolic link, so that the
// link survives the rename.
std::string resolvedTarget(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        throw SettingsError(cannotWriteMessage(path));
    }
    return resolved;
}

FileStamp stampOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// How often a file that another program writes while we read it, or while
// we save, is read again before the save gives up.
constexpr int MostRereads = 10;

// A save's last look at the file reads it in pieces of this size, to compare
// them with what it read before.
constexpr std::size_t ComparedPiece = std::size_t{64} << 10U;

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a file could not be opened, from errno: not there (a file standing
// where a folder on the way should be included, as Windows reports it), or
// there and not to be read.
FileContents::Status whyNotOpened()
{
    return errno == ENOENT || errno == ENOTDIR ? FileContents::Status::Missing : FileContents::Status::Unreadable;
}

// What the open file is: a regular file (nullopt), else how a read of it
// ends. A folder opens too, and is no file at all, as is a device.
std::optional<FileContents::Status> notAFile(int fd, struct stat& info)
{
    if (::fstat(fd, &info) != 0) {
        return FileContents::Status::Unreadable;
    }
    return S_ISREG(info.st_mode) ? std::nullopt : std::optional(FileContents::Status::NotAFile);
}

}  // namespace

bool PosixFileSystem::isFile(const std::string& path) const
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace {

// The whole file, and where `stamp` is given the stamp that belongs to the
// bytes: a file that another program writes while it is read is read again.
FileContents readFile(const std::string& path, FileStamp* stamp)
{
    FileContents contents;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        contents.status = whyNotOpened();
        return contents;
    }
    struct stat before {};
    if (const std::optional<FileContents::Status> failure = notAFile(fd.get(), before)) {
        contents.status = *failure;
        return contents;
    }
    contents.status = FileContents::Status::Unreadable;
    for (int attempt = 0; attempt <= MostRereads; ++attempt) {
        if (!readFrom(fd.get(), 0, static_cast<std::size_t>(before.st_size), contents.bytes.max_size(),
                      contents.bytes)) {
            break;
        }
        struct stat after {};
        if (stamp == nullptr || (::fstat(fd.get(), &after) == 0 && stampOf(after) == stampOf(before))) {
            if (stamp != nullptr) {
                *stamp = stampOf(after);
            }
            contents.status = FileContents::Status::Read;
            return contents;
        }
        before = after;
    }
    contents.bytes.clear();
    return contents;
}

// How a file's bytes compare with the bytes in memory.
enum class Comparison { Same, Different, Failed };

// The file from its start, compared as it is read, a piece at a time, with
// `expected`: the same length, the same bytes. One piece is held, not a
// second copy of the file.
Comparison compareWith(int fd, std::string_view expected)
{
    // No larger than the file needs, and never empty: a read of nothing
    // would look like the end of the file.
    std::string piece(std::min(expected.size() + 1, ComparedPiece), '\0');
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, piece.data(), piece.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Comparison::Failed;
        }
        if (got == 0) {
            return expected.empty() ? Comparison::Same : Comparison::Different;
        }
        const auto length = static_cast<std::size_t>(got);
        if (std::string_view(piece.data(), length) != expected.substr(0, length)) {
            return Comparison::Different;
        }
        expected.remove_prefix(length);
        offset += got;
    }
}

// Whether the file at `path` is still the one that `read` and `stamp` came
// from, byte for byte; a file that was not there must still not be. A file
// that another program writes while it is compared is compared again.
bool stillAsRead(const std::string& path, const FileContents& read, const FileStamp& stamp)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return errno == ENOENT && read.status == FileContents::Status::Missing;
    }
    struct stat before {};
    if (read.status != FileContents::Status::Read || ::fstat(fd.get(), &before) != 0 || !S_ISREG(before.st_mode)) {
        return false;
    }
    for (int attempt = 0; attempt <= MostRereads; ++attempt) {
        const Comparison comparison = compareWith(fd.get(), read.bytes);
        struct stat after {};
        if (comparison == Comparison::Failed || ::fstat(fd.get(), &after) != 0) {
            return false;
        }
        const FileStamp now = stampOf(after);
        if (now == stampOf(before)) {
            return comparison == Comparison::Same && now.volume == stamp.volume && now.file == stamp.file;
        }
        before = after;
    }
    return false;  // it never stood still
}

}  // namespace

FileContents PosixFileSystem::read(const std::string& path) const { return readFile(path, nullptr); }

FileContents PosixFileSystem::readPart(const std::string& path, std::uint64_t offset, std::size_t most) const
{
    FileContents contents;
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        contents.status = whyNotOpened();
        return contents;
    }
    struct stat info {};
    if (const std::optional<FileContents::Status> failure = notAFile(fd.get(), info)) {
        contents.status = *failure;
        return contents;
    }
    contents.status = FileContents::Status::Unreadable;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::size_t expected = offset < size ? static_cast<std::size_t>(std::min<std::uint64_t>(size - offset, most)) : 0;
    if (readFrom(fd.get(), offset, expected, most, contents.bytes)) {
        contents.status = FileContents::Status::Read;
    } else {
        contents.bytes.clear();
    }
    return contents;
}

bool PosixFileSystem::edit(const std::string& path, const Edit& edit, const std::string& madeFrom)
{
    const std::string target = resolvedTarget(path);
    // Says whether the system refused access, from the errno of the call that failed.
    const auto fail = [&path]() {
        if (errno == EACCES || errno == EPERM) {
            throw AccessDenied(cannotWriteMessage(path));
        }
        throw SettingsError(cannotWriteMessage(path));
    };

    struct stat info {};
    mode_t mode = 0644;
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            throw UnreadableFile(path);  // no file at all: nothing to edit
        }
        // Root passes access(W_OK) on any file, so look at the mode bits.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            throw SettingsError(cannotWriteMessage(path));  // refused on purpose, not by the system
        }
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        fail();
    } else if (!madeFrom.empty() && ::stat(madeFrom.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        mode = info.st_mode & 07777;
    }

    for (int reread = 0;; ++reread) {
        FileStamp readStamp;
        const FileContents now = readFile(target, &readStamp);
        // What a new file is made from, as it was when the edit was made.
        FileStamp sourceStamp;
        const FileContents source = now.status == FileContents::Status::Missing && !madeFrom.empty()
                                        ? readFile(madeFrom, &sourceStamp)
                                        : FileContents{FileContents::Status::Unreadable, {}};
        const std::optional<std::string> bytes = edit(now);
        if (!bytes) {
            return false;
        }
        std::string temporary = folderOf(target) + "/." + baseName(target) + ".XXXXXX";
        if (failAt(SaveStep::Create)) {
            throw SettingsError(cannotWriteMessage(path));
        }
        FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
        if (!fd.valid()) {
            fail();
        }
        errno = 0;
        bool ok = !failAt(SaveStep::Details) && ::fchmod(fd.get(), mode) == 0 && !failAt(SaveStep::Write) &&
                  writeAll(fd.get(), *bytes) && !failAt(SaveStep::Flush) && ::fsync(fd.get()) == 0;
        ok = fd.close() && ok && !failAt(SaveStep::Replace);
        // The file must still be what was read, or the new bytes are stale.
        // (Bytes made without reading it, from a file that cannot be read,
        // are not.)
        bool changed = ok && !now.failed() &&
                       (!stillAsRead(target, now, readStamp) ||
                        (!source.failed() && !stillAsRead(madeFrom, source, sourceStamp)));
        // A file that was not there is put in place only while there is
        // still none: one made meanwhile is read and edited instead.
        if (ok && !changed && now.status == FileContents::Status::Missing) {
            justBeforeRename();
            ok = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
            if (!ok && (errno == EINVAL || errno == ENOSYS)) {
                // A file system or kernel without it: a link never replaces either.
                ok = ::link(temporary.c_str(), target.c_str()) == 0;
                if (ok) {
                    ::unlink(temporary.c_str());
                } else if (errno == EPERM) {
                    errno = ENOTSUP;  // no links here: not a matter of rights
                }
            }
            changed = !ok && errno == EEXIST;
        } else if (ok && !changed) {
            justBeforeRename();
            ok = ::rename(temporary.c_str(), target.c_str()) == 0;
        } else {
            ok = false;
        }
        if (!ok) {
            const int error = errno;
            ::unlink(temporary.c_str());
            errno = error;
            if (changed && reread < MostRereads) {
                continue;
            }
            if (changed) {
                throw SettingsError(cannotWriteMessage(path));  // it never stood still
            }
            fail();
        }
        break;
    }
    // Make the rename itself durable.
    FileDescriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) {
        ::fsync(folder.get());
    }
    return true;
}

bool PosixFileSystem::remove(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

std::optional<std::vector<std::string>> PosixFileSystem::fileNamesIn(const std::string& folder) const
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    // None where the folder is not there, or a file stands in its place.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return names;
    }
    while (!error && entry != std::filesystem::directory_iterator()) {
        // An entry that cannot be looked at may be a file: the listing is
        // not whole. One gone since it was listed (or a dangling link) is none.
        const bool file = entry->is_regular_file(error);
        if (error == std::errc::no_such_file_or_directory) {
            error.clear();
        } else if (error) {
            break;
        }
        if (file) {
            names.push_back(entry->path().filename().string());
        }
        entry.increment(error);
    }
    if (error) {
        return std::nullopt;
    }
    return names;
}

void PosixFileSystem::createFolders(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        throw SettingsError(cannotWriteMessage(folder));
    }
}

std::string PosixFileSystem::fullPath(const std::string& path) const
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}
