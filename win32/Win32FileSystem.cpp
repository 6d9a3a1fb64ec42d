#include "win32/Win32FileSystem.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <vector>

#include "files/SettingsError.h"
#include "win32/AccessRules.h"
#include "win32/Handle.h"
#include "win32/WideText.h"

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD ChunkSize = 1U << 24U;
// A save's last look at the file reads it in pieces of this size, to compare
// them with what it read before.
constexpr DWORD ComparedPiece = 1U << 16U;

// The pauses between tries while another program holds a file: virus
// scanners, the search indexer and sync clients open a file that has just
// changed and may keep it for seconds. Growing, 6.55 s of pauses for all
// the files of one save together; the tries between them add a little.
constexpr std::array<unsigned, 10> HoldPauses{50, 100, 200, 400, 800, 1000, 1000, 1000, 1000, 1000};

// The attributes a file keeps through a save. Archive is set, as by any
// write: the file has changed since it was last backed up.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// How often a file that another program writes while we read it, or while
// we save, is read again before the save gives up.
constexpr int MostRereads = 10;

// Another program's open handle or byte lock refused us: a hold, which ends.
// (Win32FileSystem::isAHold also tells a file waiting to be deleted.)
bool isShareOrLockViolation(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

FileStamp stampOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    const auto join = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32U) | low; };
    return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
            join(info.nFileSizeHigh, info.nFileSizeLow),
            static_cast<std::int64_t>(join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime))};
}

bool stampOf(HANDLE file, FileStamp& stamp)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        return false;
    }
    stamp = stampOf(info);
    return true;
}

// The status of the last system call that failed on this thread, beneath
// its Windows error: what tells a file waiting to be deleted from a file we
// may not touch. Looked up, not imported: ntdll keeps it as an internal.
// Looked up once, as the program starts: asked for right after a failed
// call, it must make no other call before it reads the status.
using LastStatus = LONG(WINAPI*)();
const LastStatus lastNtStatusCall = reinterpret_cast<LastStatus>(
    reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetLastNtStatus")));

LONG lastNtStatus() { return lastNtStatusCall != nullptr ? lastNtStatusCall() : 0; }

// Removes a save's temporary file after a failure. One that stays is made
// plain to see and named, so that the player can delete it.
void removeTemporary(const std::wstring& temporary, const std::string& path)
{
    if (!DeleteFileW(temporary.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
        throw TemporaryFileLeft(cannotWriteMessage(path), utf8(temporary));
    }
}

std::size_t lastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/:");
}

// The file a save must change. For a symbolic link that is its target, so
// that the link survives the rename. Wine shows a Linux symbolic link as a
// plain file, so the final path of an open handle is asked for every file.
std::wstring resolvedTarget(const std::wstring& path, Win32FileSystem::FinalPathCall finalPathOf)
{
    const Handle file(
        CreateFileW(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        return path;  // a new file, or one the checks that follow refuse
    }
    std::wstring target =
        filledIn([&](wchar_t* text, DWORD room) { return finalPathOf(file.get(), text, room, 0); });
    if (target.empty()) {
        return path;  // a driver that cannot tell (some RAM disks): the file as given
    }
    // Back from the \\?\ form to the plain one, as the path was given.
    if (target.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        target.replace(0, 8, L"\\\\");
    } else if (target.rfind(L"\\\\?\\", 0) == 0 && target.size() > 5 && target[5] == L':') {
        target.erase(0, 4);
    }
    return target;
}

// The file opened to be asked about, not read: for its attributes, and for
// its access rules where this account may read them. Asking for no access
// to its bytes, it is refused by no other program's hold, and holds nothing
// from anyone; a folder opens too, to be told from a file.
Handle openToAskAbout(const std::wstring& path)
{
    const auto open = [&path](DWORD access) {
        return Handle(CreateFileW(path.c_str(), access, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                  nullptr));
    };
    Handle file = open(FILE_READ_ATTRIBUTES | READ_CONTROL);
    if (!file.valid() && GetLastError() == ERROR_ACCESS_DENIED) {
        file = open(FILE_READ_ATTRIBUTES);  // without its rules: the new file takes its folder's
    }
    return file;
}

// A new, empty file beside the target, under a name nobody else uses.
Handle createTemporary(const std::wstring& target, DWORD access, std::wstring& name)
{
    const std::size_t separator = lastSeparator(target);
    const std::wstring folder = separator == std::wstring::npos ? L"" : target.substr(0, separator + 1);
    const std::wstring base = separator == std::wstring::npos ? target : target.substr(separator + 1);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder;
        // Narrow numbers, widened: std::to_wstring would bring in the C
        // library's wide printf.
        const std::string number = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
        name.append(L"~").append(base).append(L".").append(wide(number)).append(L".tmp");
        Handle file(CreateFileW(name.c_str(), GENERIC_WRITE | access, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid() || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return Handle(INVALID_HANDLE_VALUE);
}

bool writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() < ChunkSize ? static_cast<DWORD>(bytes.size()) : ChunkSize;
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written != chunk) {
            return false;
        }
        bytes.remove_prefix(chunk);
    }
    return true;
}

// From where the file pointer stands to the end of the file, or `most`
// bytes; `size` is what it is expected to hold.
bool readOn(HANDLE file, std::uint64_t size, std::size_t most, std::string& bytes)
{
    // One byte of room beyond the size, so that reading up to the end needs
    // no regrowth of the buffer.
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size + 1, most)));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled == most) {
                break;
            }
            bytes.resize(std::min(filled + 4096, most));  // the file grew while we read
        }
        const std::size_t room = bytes.size() - filled;
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + filled, room < ChunkSize ? static_cast<DWORD>(room) : ChunkSize, &got,
                      nullptr)) {
            return false;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    bytes.resize(filled);
    return true;
}

// The file opened for reading, sharing everything; on failure, how the
// read ends and, where `error` is given, why.
Handle openToRead(const std::wstring& path, FileContents& contents, DWORD* error = nullptr)
{
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                            nullptr));
    DWORD failure = file.valid() ? ERROR_SUCCESS : GetLastError();
    const LONG ntStatus = failure == ERROR_ACCESS_DENIED ? lastNtStatus() : 0;
    if (Win32FileSystem::isAHold(failure, ntStatus)) {
        failure = ERROR_SHARING_VIOLATION;  // a file waiting to be deleted is held, not forbidden
    }
    // A folder opened as a file is refused as access denied, as a lack of
    // rights is: its NT status tells it. (Only a folder can stand at the
    // program's own names: a device has names of its own.)
    constexpr LONG StatusFileIsADirectory = static_cast<LONG>(0xC00000BA);
    const bool missing = failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND;
    if (missing) {
        contents.status = FileContents::Status::Missing;
    } else if (isShareOrLockViolation(failure)) {
        contents.status = FileContents::Status::Held;
    } else if (ntStatus == StatusFileIsADirectory) {
        contents.status = FileContents::Status::NotAFile;
    } else {
        contents.status = FileContents::Status::Unreadable;  // an open file too, until it is read
    }
    if (error != nullptr) {
        *error = missing ? ERROR_SUCCESS : failure;
    }
    return file;
}

// The whole file, and where `stamp` is given the stamp that belongs to the
// bytes: a file that another program writes while it is read is read again.
// Only a save asks for the stamp: the file's identity costs Wine a request
// to its mount manager.
FileContents readFile(const std::wstring& path, FileStamp* stamp)
{
    FileContents contents;
    const Handle file = openToRead(path, contents);
    if (!file.valid()) {
        return contents;
    }
    LARGE_INTEGER size{};
    FileStamp before;
    for (int attempt = 0; attempt <= MostRereads; ++attempt) {
        const LARGE_INTEGER start{};
        if ((attempt > 0 && !SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) ||
            (stamp != nullptr && !stampOf(file.get(), before)) || !GetFileSizeEx(file.get(), &size) ||
            size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > contents.bytes.max_size() - 4096 ||
            !readOn(file.get(), static_cast<std::uint64_t>(size.QuadPart), contents.bytes.max_size(), contents.bytes)) {
            break;
        }
        FileStamp after;
        if (stamp == nullptr || (stampOf(file.get(), after) && after == before)) {
            if (stamp != nullptr) {
                *stamp = after;
            }
            contents.status = FileContents::Status::Read;
            return contents;
        }
    }
    contents.status =
        isShareOrLockViolation(GetLastError()) ? FileContents::Status::Held : FileContents::Status::Unreadable;
    contents.bytes.clear();
    return contents;
}

// At most `most` bytes of the file from `offset`.
FileContents readPartOf(const std::wstring& path, std::uint64_t offset, std::size_t most)
{
    FileContents contents;
    const Handle file = openToRead(path, contents);
    if (!file.valid()) {
        return contents;
    }
    LARGE_INTEGER size{};
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(std::min<std::uint64_t>(offset, INT64_MAX));
    if (GetFileSizeEx(file.get(), &size) && SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) {
        const auto length = static_cast<std::uint64_t>(size.QuadPart);
        if (offset >= length || readOn(file.get(), length - offset, most, contents.bytes)) {
            contents.status = FileContents::Status::Read;  // nothing there, where it ends before `offset`
            return contents;
        }
    }
    contents.status =
        isShareOrLockViolation(GetLastError()) ? FileContents::Status::Held : FileContents::Status::Unreadable;
    contents.bytes.clear();
    return contents;
}

// How a file's bytes compare with the bytes in memory.
enum class Comparison { Same, Different, Failed };

// The file from where its pointer stands to its end, compared as it is
// read, a piece at a time, with `expected`: the same length, the same bytes.
// One piece is held, not a second copy of the file.
Comparison compareOn(HANDLE file, std::string_view expected)
{
    // No larger than the file needs, and never empty: a read of nothing
    // would look like the end of the file.
    std::string piece(std::min<std::size_t>(expected.size() + 1, ComparedPiece), '\0');
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) {
            return Comparison::Failed;
        }
        if (got == 0) {
            return expected.empty() ? Comparison::Same : Comparison::Different;
        }
        if (std::string_view(piece.data(), got) != expected.substr(0, got)) {
            return Comparison::Different;
        }
        expected.remove_prefix(got);
    }
}

// Whether the file at `path` is still the one that `read` and `stamp` came
// from, byte for byte (a file that was not there must still not be); or the
// error that kept it from being told, another program's hold on it say. A
// file that another program writes while it is compared is compared again.
DWORD stillAsRead(const std::wstring& path, const FileContents& read, const FileStamp& stamp, bool& same)
{
    FileContents opened;
    DWORD error = ERROR_SUCCESS;
    const Handle file = openToRead(path, opened, &error);
    if (!file.valid() && opened.failed()) {
        return error;  // another program's hold, say, which the save waits out
    }
    if (!file.valid() || read.status != FileContents::Status::Read) {
        same = !file.valid() && read.status == FileContents::Status::Missing;
        return ERROR_SUCCESS;
    }
    for (int attempt = 0; attempt <= MostRereads; ++attempt) {
        const LARGE_INTEGER start{};
        FileStamp before;
        if ((attempt > 0 && !SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) ||
            !stampOf(file.get(), before)) {
            break;
        }
        const Comparison comparison = compareOn(file.get(), read.bytes);
        FileStamp after;
        if (comparison == Comparison::Failed || !stampOf(file.get(), after)) {
            break;
        }
        if (after == before) {
            same = comparison == Comparison::Same && after.volume == stamp.volume && after.file == stamp.file;
            return ERROR_SUCCESS;
        }
        if (attempt == MostRereads) {
            same = false;  // it never stood still: changed, and read again
            return ERROR_SUCCESS;
        }
    }
    error = GetLastError();
    return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
}

// Owns a search of a folder's names and ends it once, however the listing
// ends: a search handle is closed by FindClose, not CloseHandle.
class FolderSearch {
public:
    explicit FolderSearch(HANDLE handle) : handle_(handle) {}
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;
    ~FolderSearch()
    {
        if (valid()) {
            FindClose(handle_);
        }
    }

    [[nodiscard]] HANDLE get() const { return handle_; }
    [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// What a file has of its own that a rename would not carry over: the new
// file is another file, made with its folder's defaults.
class FileDetails {
public:
    // The attributes, creation time and access rules of a file, and which
    // file it is, as Win32FileSystem::detailsOf gives them: of its rules,
    // what the administrator granted or denied on the file itself, and
    // whether it takes its folder's rules.
    void readFrom(const BY_HANDLE_FILE_INFORMATION& info, const std::wstring& rules)
    {
        takeAttributesOf(info);
        created_ = info.ftCreationTime;
        rules_ = rulesToCarryOver(rules);
    }

    // Only the attributes, and which file, for a new file made after
    // another one.
    void takeAttributesOf(const BY_HANDLE_FILE_INFORMATION& info)
    {
        attributes_ = info.dwFileAttributes & KeptAttributes;
        takenFrom_ = stampOf(info);
    }

    // Whether they were taken from the file that `stamp` names (the last
    // file they were taken from): the same volume, the same file on it.
    [[nodiscard]] bool areOf(const FileStamp& stamp) const
    {
        return takenFrom_.volume == stamp.volume && takenFrom_.file == stamp.file;
    }

    // The rights the new file must be opened with to take them.
    [[nodiscard]] DWORD access() const { return rules_.empty() ? 0 : DWORD{WRITE_DAC | READ_CONTROL}; }

    // Onto the open new file, before it takes the old one's place; false
    // with the last error set when they cannot be given.
    [[nodiscard]] bool writeTo(HANDLE file) const
    {
        FILE_BASIC_INFO basic{};
        basic.CreationTime.LowPart = created_.dwLowDateTime;
        basic.CreationTime.HighPart = static_cast<LONG>(created_.dwHighDateTime);
        basic.FileAttributes = attributes_ | FILE_ATTRIBUTE_ARCHIVE;
        if (!SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) {
            return false;
        }
        if (rules_.empty()) {
            return true;
        }
        const DWORD error = setAccessRules(file, rules_);
        SetLastError(error);
        return error == ERROR_SUCCESS;
    }

private:
    DWORD attributes_ = 0;
    FILETIME created_{};  // zero: the new file's own
    std::wstring rules_;  // as SDDL; empty: the ones it inherits
    FileStamp takenFrom_;  // zero: none taken
};

}  // namespace

void Win32FileSystem::sleepFor(unsigned milliseconds) { Sleep(milliseconds); }

bool Win32FileSystem::isAHold(DWORD error, LONG ntStatus)
{
    constexpr LONG StatusDeletePending = static_cast<LONG>(0xC0000056);
    return isShareOrLockViolation(error) || (error == ERROR_ACCESS_DENIED && ntStatus == StatusDeletePending);
}

bool Win32FileSystem::detailsOf(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info, std::wstring& rules) const
{
    const Handle file = openToAskAbout(path);
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) {
        return false;
    }
    rules = accessRulesOf(file.get());
    return true;
}

DWORD Win32FileSystem::refusalOf(const std::wstring& target) const
{
    const Handle file(CreateFileW(target.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.valid()) {
        return ERROR_SHARING_VIOLATION;  // a hold that ended as we asked
    }
    // Gone meanwhile, as a file waiting to be deleted goes once its last
    // handle closes: a hold that has ended too.
    const DWORD error = GetLastError();
    return isAHold(error, lastNtStatus()) || error == ERROR_FILE_NOT_FOUND ? ERROR_SHARING_VIOLATION : error;
}

bool Win32FileSystem::isFile(const std::string& path) const
{
    // Not FindFirstFile: a path from the registry must not act as a wildcard.
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileContents Win32FileSystem::read(const std::string& path) const { return readFile(wide(path), nullptr); }

FileContents Win32FileSystem::readPart(const std::string& path, std::uint64_t offset, std::size_t most) const
{
    return readPartOf(wide(path), offset, most);
}

void Win32FileSystem::beginSave()
{
    pausesTaken_ = 0;
    waits_ = true;
}

void Win32FileSystem::stopWaiting() { waits_ = false; }

bool Win32FileSystem::waitForAnotherTry()
{
    if (!waits_ || pausesTaken_ == HoldPauses.size()) {
        return false;
    }
    pause_(HoldPauses.at(pausesTaken_++));
    return true;
}

template <typename Read>
FileContents Win32FileSystem::afterHolds(const Read& read)
{
    for (;;) {
        FileContents contents = read();
        if (contents.status != FileContents::Status::Held || !waitForAnotherTry()) {
            return contents;
        }
    }
}

FileContents Win32FileSystem::readInSave(const std::string& path)
{
    // With its stamp: a file that another program writes as it is read is
    // read again, never taken half old, half new.
    FileStamp stamp;
    return readAfterHolds(wide(path), stamp);
}

FileContents Win32FileSystem::readPartInSave(const std::string& path, std::uint64_t offset, std::size_t most)
{
    const std::wstring name = wide(path);
    return afterHolds([&] { return readPartOf(name, offset, most); });
}

FileContents Win32FileSystem::readAfterHolds(const std::wstring& path, FileStamp& stamp)
{
    return afterHolds([&] { return readFile(path, &stamp); });
}

// One edit of one file, step by step: what the steps share is the file's
// names and what its new bytes keep of the old file. Lives for one call.
class Win32FileSystem::OneEdit {
public:
    OneEdit(Win32FileSystem& files, const std::string& path, const std::string& madeFrom)
        : files_(files),
          path_(path),
          target_(resolvedTarget(wide(path), files.finalPathOf_)),
          source_(wide(madeFrom))
    {
    }
    OneEdit(const OneEdit&) = delete;
    OneEdit& operator=(const OneEdit&) = delete;

    // Take what the file keeps (refusing a folder or a read-only file), wait
    // out any hold on it, read it, write a temporary file beside it, check
    // that the old one stood still, and is the one whose details were taken,
    // and rename, waiting out a hold. A file that another program wrote or
    // replaced meanwhile goes through it all again, so that what it keeps,
    // and its bytes, are its own. False, with nothing written, where the
    // edit gives no bytes.
    bool run(const Edit& edit)
    {
        for (int reread = 0;; ++reread) {
            keepDetails();
            waitUntilReplaceable();
            const EditedFrom from = readAsItIsNow();
            const std::optional<std::string> bytes = edit(from.now);
            if (!bytes) {
                return false;
            }
            const std::wstring temporary = writeNewFile(*bytes);
            if (putInPlace(temporary, from)) {
                return true;
            }
            if (reread == MostRereads) {
                fail(ERROR_SHARING_VIOLATION);  // it never stood still
            }
        }
    }

private:
    // The bytes an edit was made from: the file, and for a new file the one
    // it is made from, each with its stamp.
    struct EditedFrom {
        FileContents now;
        FileStamp nowStamp;
        FileContents original{FileContents::Status::Unreadable, {}};  // failed: none to check
        FileStamp originalStamp;
    };

    // How a try at the rename ended; a refusal names the file that was
    // refused: the file's own (target_) or the one it is made from (source_).
    struct Renaming {
        enum class Outcome { Done, Stale, Refused } outcome;
        DWORD error = ERROR_SUCCESS;
        const std::wstring* refused = nullptr;
    };

    // Throws AccessDenied for a refusal for want of rights, which a
    // protected folder gives, else SettingsError.
    [[noreturn]] void fail(DWORD error) const
    {
        if (error == ERROR_ACCESS_DENIED) {
            throw AccessDenied(cannotWriteMessage(path_));
        }
        throw SettingsError(cannotWriteMessage(path_));
    }

    // What the new bytes keep of the old file, or take from the one a new
    // file is made from (a file that has gone since an earlier try keeps
    // what it had then). A folder or a read-only file is refused. A file
    // waiting to be deleted, which will not even show its attributes, is
    // held until it has gone.
    void keepDetails()
    {
        BY_HANDLE_FILE_INFORMATION info{};
        std::wstring rules;
        while (!files_.detailsOf(target_, info, rules)) {
            DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND) {
                if (!source_.empty() && files_.detailsOf(source_, info, rules)) {
                    details_.takeAttributesOf(info);
                }
                return;
            }
            if (error == ERROR_ACCESS_DENIED) {
                error = files_.refusalOf(target_);
            }
            if (!isShareOrLockViolation(error) || !files_.waitForAnotherTry()) {
                fail(error);
            }
        }
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            throw UnreadableFile(path_);  // no file at all: nothing to edit
        }
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
            // Checked here because Wine, running as root, would replace a read-only file.
            fail(ERROR_WRITE_PROTECT);
        }
        details_.readFrom(info, rules);
    }

    // Whether we may replace the file at all. Another program's hold is
    // waited out; a refusal for want of rights is final.
    void waitUntilReplaceable()
    {
        for (;;) {
            const Handle file(CreateFileW(target_.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
            DWORD error = file.valid() ? ERROR_SUCCESS : GetLastError();
            if (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND) {
                return;
            }
            if (error == ERROR_ACCESS_DENIED) {
                error = files_.refusalOf(target_);  // a file waiting to be deleted is held
            }
            if (!isShareOrLockViolation(error) || !files_.waitForAnotherTry()) {
                fail(error);
            }
        }
    }

    // The file as it is now, after any wait, with its stamp. A new file made
    // from another is checked against that one too.
    EditedFrom readAsItIsNow()
    {
        EditedFrom from;
        from.now = files_.readAfterHolds(target_, from.nowStamp);
        if (from.now.status == FileContents::Status::Missing && !source_.empty()) {
            from.original = files_.readAfterHolds(source_, from.originalStamp);
        }
        return from;
    }

    // The new bytes in a temporary file beside the old one, on the disk,
    // with what the old one keeps; its name. Removed again if any of it
    // fails.
    std::wstring writeNewFile(std::string_view bytes) const
    {
        if (files_.failAt(SaveStep::Create)) {
            fail(ERROR_GEN_FAILURE);
        }
        std::wstring temporary;
        Handle file = createTemporary(target_, details_.access(), temporary);
        if (!file.valid()) {
            fail(GetLastError());
        }
        SetLastError(ERROR_GEN_FAILURE);  // what a step made to fail reports
        const bool written = !files_.failAt(SaveStep::Write) && writeAll(file.get(), bytes) &&
                             !files_.failAt(SaveStep::Flush) && FlushFileBuffers(file.get()) &&
                             !files_.failAt(SaveStep::Details) && details_.writeTo(file.get());
        const DWORD error = GetLastError();
        if (!file.close() || !written) {
            removeTemporary(temporary, path_);
            fail(error);
        }
        return temporary;
    }

    // The rename, tried again while another program holds the file (a
    // scanner's handle, say). False, with the temporary file removed, where
    // the old one changed since it was read, or a file was made where there
    // was none: the new bytes are stale. Throws, with the temporary file
    // removed, on any other refusal, or once the save may wait no more.
    bool putInPlace(const std::wstring& temporary, const EditedFrom& from)
    {
        for (;;) {
            const Renaming renaming = renameIfUnchanged(temporary, from);
            if (renaming.outcome == Renaming::Outcome::Done) {
                return true;
            }
            if (renaming.outcome == Renaming::Outcome::Stale) {
                removeTemporary(temporary, path_);
                return false;
            }
            DWORD error = renaming.error;
            if (error == ERROR_ACCESS_DENIED) {
                error = files_.refusalOf(*renaming.refused);  // a scanner's handle, or rights taken away
            }
            if (!isShareOrLockViolation(error) || !files_.waitForAnotherTry()) {
                removeTemporary(temporary, path_);
                fail(error);
            }
        }
    }

    // One try: the rename, once the old file is shown to be as it was read.
    // A file that was not there is put in place only while there is still
    // none: one that another program made meanwhile (the game's own copy,
    // say) is never replaced, but read and edited instead.
    Renaming renameIfUnchanged(const std::wstring& temporary, const EditedFrom& from) const
    {
        if (files_.failAt(SaveStep::Replace)) {
            return {Renaming::Outcome::Refused, ERROR_SHARING_VIOLATION, &target_};
        }
        if (const std::optional<Renaming> changed = changedSinceRead(from)) {
            return *changed;
        }
        const DWORD moveFlags = MOVEFILE_WRITE_THROUGH |
                                (from.now.status == FileContents::Status::Missing ? 0 : MOVEFILE_REPLACE_EXISTING);
        files_.justBeforeRename();
        if (MoveFileExW(temporary.c_str(), target_.c_str(), moveFlags)) {
            return {Renaming::Outcome::Done};
        }
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            return {Renaming::Outcome::Stale};  // made meanwhile
        }
        return {Renaming::Outcome::Refused, error, &target_};
    }

    // Whether another program has written the file (or the one it is made
    // from) since it was read, or the file read is not the one whose details
    // the new file keeps: stale if so, refused (naming the file) where it
    // could not be told, nothing where it stood still. Bytes made without
    // reading a file that could not be read are not stale.
    std::optional<Renaming> changedSinceRead(const EditedFrom& from) const
    {
        bool same = detailsAreOfTheFileRead(from);
        if (same && !from.now.failed()) {
            if (const DWORD error = stillAsRead(target_, from.now, from.nowStamp, same); error != ERROR_SUCCESS) {
                return Renaming{Renaming::Outcome::Refused, error, &target_};
            }
        }
        if (same && !from.original.failed()) {
            if (const DWORD error = stillAsRead(source_, from.original, from.originalStamp, same);
                error != ERROR_SUCCESS) {
                return Renaming{Renaming::Outcome::Refused, error, &source_};
            }
        }
        if (!same) {
            return Renaming{Renaming::Outcome::Stale};  // written or replaced meanwhile
        }
        return std::nullopt;
    }

    // Whether what the new file keeps was taken from the file its bytes come
    // from: the file read, or for a new file the one it is made from. Not
    // where another program (a sync client, say) put another file in its
    // place between the two, while the save waited out its hold: the try is
    // then made again, with that file's details.
    [[nodiscard]] bool detailsAreOfTheFileRead(const EditedFrom& from) const
    {
        if (from.now.status == FileContents::Status::Read) {
            return details_.areOf(from.nowStamp);
        }
        return from.original.status != FileContents::Status::Read || details_.areOf(from.originalStamp);
    }

    Win32FileSystem& files_;
    const std::string& path_;
    const std::wstring target_;
    const std::wstring source_;
    FileDetails details_;
};

bool Win32FileSystem::edit(const std::string& path, const Edit& edit, const std::string& madeFrom)
{
    return OneEdit(*this, path, madeFrom).run(edit);
}

bool Win32FileSystem::remove(const std::string& path)
{
    return DeleteFileW(wide(path).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

std::optional<std::vector<std::string>> Win32FileSystem::fileNamesIn(const std::string& folder) const
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const std::wstring path = wide(folder);
    // Every name is matched by the caller: a pattern would match short 8.3
    // names too.
    const FolderSearch search(FindFirstFileW((path + L"\\*").c_str(), &found));
    if (!search.valid()) {
        // None where the folder is not there, or a file stands in its place
        // (which Windows and Wine report each in their own way); else the
        // folder is there, and could not be listed.
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
            (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
            return std::nullopt;
        }
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.push_back(utf8(found.cFileName));
        }
    } while (FindNextFileW(search.get(), &found));
    // The listing ends with "no more files"; any other error broke it off.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        return std::nullopt;
    }
    return names;
}

void Win32FileSystem::createFolders(const std::string& folder)
{
    const std::wstring path = wide(folder);
    // Each folder on the way, from the first below the drive or share.
    for (std::size_t at = path.find_first_of(L"\\/", 3); at != std::wstring::npos;
         at = path.find_first_of(L"\\/", at + 1)) {
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    }
    CreateDirectoryW(path.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        throw SettingsError(cannotWriteMessage(folder));
    }
}

std::string Win32FileSystem::fullPath(const std::string& path) const
{
    const std::wstring given = wide(path);
    const std::wstring full = filledIn(
        [&given](wchar_t* text, DWORD room) { return GetFullPathNameW(given.c_str(), room, text, nullptr); });
    if (full.empty()) {
        return path;
    }
    // A short (8.3) name such as PROGRA~2 names the same folder as its long
    // one. Only a short name has a tilde; looking up the long names costs a
    // directory search for each part of the path, so it is done only then.
    if (full.find(L'~') == std::wstring::npos) {
        return utf8(full);
    }
    const std::wstring longName =
        filledIn([&full](wchar_t* text, DWORD room) { return GetLongPathNameW(full.c_str(), text, room); });
    return utf8(longName.empty() ? full : longName);
}
