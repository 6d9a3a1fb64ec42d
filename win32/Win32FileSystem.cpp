#include "win32/Win32FileSystem.h"

#include <windows.h>

#include "settings/SettingsError.h"
#include "win32/Handle.h"
#include "win32/WideText.h"

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD ChunkSize = 1U << 24U;

// A program that has the file open (the game, a virus scanner) may let go
// in a moment; a read-only file will not, and is never retried.
constexpr int BusyRetries = 3;
constexpr DWORD BusyPauseMs = 100;

bool isBusy(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

std::size_t lastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/:");
}

// The file a save must change. For a symbolic link that is its target, so
// that the link survives the rename. Wine shows a Linux symbolic link as a
// plain file, so the final path of an open handle is asked for every file.
std::wstring resolvedTarget(const std::wstring& path)
{
    const Handle file(
        CreateFileW(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        return path;  // a new file, or one the checks that follow refuse
    }
    std::wstring target = filledIn(
        [&file](wchar_t* text, DWORD room) { return GetFinalPathNameByHandleW(file.get(), text, room, 0); });
    if (target.empty()) {
        return path;
    }
    // Back from the \\?\ form to the plain one, as the path was given.
    if (target.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        target.replace(0, 8, L"\\\\");
    } else if (target.rfind(L"\\\\?\\", 0) == 0 && target.size() > 5 && target[5] == L':') {
        target.erase(0, 4);
    }
    return target;
}

// A new, empty file beside the target, under a name nobody else uses.
Handle createTemporary(const std::wstring& target, std::wstring& name)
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
        Handle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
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

// Fails while another program holds the file open without letting others
// replace it.
bool canReplace(const std::wstring& target)
{
    for (int attempt = 0;; ++attempt) {
        const Handle file(CreateFileW(target.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
        if (file.valid()) {
            return true;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return true;
        }
        if (!isBusy(error) || attempt == BusyRetries) {
            return false;
        }
        Sleep(BusyPauseMs);
    }
}

bool moveIntoPlace(const std::wstring& temporary, const std::wstring& target)
{
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        if (!isBusy(GetLastError()) || attempt == BusyRetries) {
            return false;
        }
        Sleep(BusyPauseMs);
    }
}

}  // namespace

bool Win32FileSystem::isFile(const std::string& path) const
{
    // Not FindFirstFile: a path from the registry must not act as a wildcard.
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileContents Win32FileSystem::read(const std::string& path) const
{
    FileContents contents;
    const Handle file(CreateFileW(wide(path).c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        contents.status = missing ? FileContents::Status::Missing : FileContents::Status::Unreadable;
        return contents;
    }
    contents.status = FileContents::Status::Unreadable;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > contents.bytes.max_size()) {
        return contents;
    }
    // One byte of room beyond the size, so that reading up to the end needs
    // no regrowth of the buffer.
    contents.bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == contents.bytes.size()) {
            contents.bytes.resize(filled + 4096);  // the file grew while we read
        }
        const std::size_t room = contents.bytes.size() - filled;
        DWORD got = 0;
        if (!ReadFile(file.get(), contents.bytes.data() + filled, room < ChunkSize ? static_cast<DWORD>(room) : ChunkSize,
                      &got, nullptr)) {
            contents.bytes.clear();
            return contents;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    contents.bytes.resize(filled);
    contents.status = FileContents::Status::Read;
    return contents;
}

void Win32FileSystem::replace(const std::string& path, std::string_view bytes)
{
    // Says whether the system refused access, which a protected folder does.
    const auto fail = [&path](DWORD error) {
        if (error == ERROR_ACCESS_DENIED) {
            throw AccessDenied(cannotWriteMessage(path));
        }
        throw SettingsError(cannotWriteMessage(path));
    };
    const std::wstring target = resolvedTarget(wide(path));
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
            fail(error);
        }
    } else if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        // Checked here because Wine, running as root, would replace a read-only file.
        fail(ERROR_WRITE_PROTECT);
    }
    if (!canReplace(target)) {
        fail(GetLastError());
    }
    if (failAt(SaveStep::Create)) {
        fail(ERROR_GEN_FAILURE);
    }
    std::wstring temporary;
    Handle file = createTemporary(target, temporary);
    if (!file.valid()) {
        fail(GetLastError());
    }
    SetLastError(ERROR_GEN_FAILURE);  // what a step made to fail reports
    bool ok = !failAt(SaveStep::Write) && writeAll(file.get(), bytes) && !failAt(SaveStep::Flush) &&
              FlushFileBuffers(file.get());
    ok = file.close() && ok;
    ok = ok && !failAt(SaveStep::Replace) && moveIntoPlace(temporary, target);
    if (!ok) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        fail(error);
    }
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
