#include "win32/Win32FileSystem.h"

#include <windows.h>

#include <aclapi.h>

#include <array>
#include <cstddef>
#include <vector>

#include "settings/SettingsError.h"
#include "win32/Handle.h"
#include "win32/WideText.h"

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD ChunkSize = 1U << 24U;

// The pauses between tries while another program holds the file: virus
// scanners, the search indexer and sync clients open a file that has just
// changed and may keep it for seconds. Growing, 6.55 s in all.
constexpr std::array<unsigned, 10> HoldPauses{50, 100, 200, 400, 800, 1000, 1000, 1000, 1000, 1000};

// The attributes a file keeps through a save. Archive is set, as by any
// write: the file has changed since it was last backed up.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool isHeld(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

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
        Handle file(CreateFileW(name.c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC, 0, nullptr, CREATE_NEW,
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

// What a file has of its own that a rename would not carry over: the new
// file is another file, made with its folder's defaults.
class FileDetails {
public:
    FileDetails() = default;
    FileDetails(const FileDetails&) = delete;
    FileDetails& operator=(const FileDetails&) = delete;
    ~FileDetails() { LocalFree(descriptor_); }

    // The attributes, creation time and access rules of the file at `path`:
    // what the administrator granted or denied on the file itself, and
    // whether it takes its folder's rules.
    void readFrom(const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& data)
    {
        takeAttributesOf(data);
        created_ = data.ftCreationTime;
        if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl_,
                                  nullptr, &descriptor_) == ERROR_SUCCESS) {
            SECURITY_DESCRIPTOR_CONTROL control = 0;
            DWORD revision = 0;
            protected_ = GetSecurityDescriptorControl(descriptor_, &control, &revision) &&
                         (control & SE_DACL_PROTECTED) != 0;
        }
    }

    // Only the attributes, for a new file made after another one.
    void takeAttributesOf(const WIN32_FILE_ATTRIBUTE_DATA& data) { attributes_ = data.dwFileAttributes & KeptAttributes; }

    // Onto the open new file, before it takes the old one's place.
    [[nodiscard]] bool writeTo(HANDLE file) const
    {
        FILE_BASIC_INFO basic{};
        basic.CreationTime.LowPart = created_.dwLowDateTime;
        basic.CreationTime.HighPart = static_cast<LONG>(created_.dwHighDateTime);
        basic.FileAttributes = attributes_ | FILE_ATTRIBUTE_ARCHIVE;
        if (!SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) {
            return false;
        }
        // A file system without access rules (FAT) has no list to carry.
        return dacl_ == nullptr || setAccessRules(file);
    }

private:
    [[nodiscard]] bool setAccessRules(HANDLE file) const
    {
        if (protected_) {
            return SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                   nullptr, nullptr, dacl_, nullptr) == ERROR_SUCCESS;
        }
        // The entries set on the file itself; those it inherits, the system
        // brings from the folder again.
        ACL_SIZE_INFORMATION size{};
        if (!GetAclInformation(dacl_, &size, sizeof size, AclSizeInformation)) {
            return false;
        }
        std::vector<std::byte> room(size.AclBytesInUse);
        auto* explicitOnly = reinterpret_cast<PACL>(room.data());
        if (!InitializeAcl(explicitOnly, static_cast<DWORD>(room.size()), ACL_REVISION_DS)) {
            return false;
        }
        for (DWORD index = 0; index < size.AceCount; ++index) {
            void* entry = nullptr;
            if (!GetAce(dacl_, index, &entry)) {
                return false;
            }
            const auto* header = static_cast<const ACE_HEADER*>(entry);
            if ((header->AceFlags & INHERITED_ACE) == 0 &&
                !AddAce(explicitOnly, ACL_REVISION_DS, MAXDWORD, entry, header->AceSize)) {
                return false;
            }
        }
        return SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                               nullptr, nullptr, explicitOnly, nullptr) == ERROR_SUCCESS;
    }

    DWORD attributes_ = 0;
    FILETIME created_{};  // zero: the new file's own
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    PACL dacl_ = nullptr;  // inside descriptor_
    bool protected_ = false;
};

}  // namespace

void Win32FileSystem::sleepFor(unsigned milliseconds) { Sleep(milliseconds); }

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

void Win32FileSystem::replace(const std::string& path, std::string_view bytes, const std::string& attributesOf)
{
    // Says whether the system refused access, which a protected folder does.
    const auto fail = [&path](DWORD error) {
        if (error == ERROR_ACCESS_DENIED) {
            throw AccessDenied(cannotWriteMessage(path));
        }
        throw SettingsError(cannotWriteMessage(path));
    };
    std::size_t pauses = 0;
    // Waits for another try; false once all the pauses are spent.
    const auto waitForAnotherTry = [this, &pauses] {
        if (pauses == HoldPauses.size()) {
            return false;
        }
        pause_(HoldPauses.at(pauses++));
        return true;
    };

    const std::wstring target = resolvedTarget(wide(path));
    FileDetails details;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data)) {
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
            // Checked here because Wine, running as root, would replace a read-only file.
            fail(ERROR_WRITE_PROTECT);
        }
        details.readFrom(target, data);
    } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        fail(error);
    } else if (!attributesOf.empty() && GetFileAttributesExW(wide(attributesOf).c_str(), GetFileExInfoStandard, &data)) {
        details.takeAttributesOf(data);
    }

    // Whether we may replace the file at all: a refusal here is the file's
    // or its folder's access rules, and final. A program that holds the file
    // open without letting others delete it is waited out.
    for (;;) {
        const Handle file(CreateFileW(target.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
        const DWORD error = file.valid() ? ERROR_SUCCESS : GetLastError();
        if (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND) {
            break;
        }
        if (!isHeld(error) || !waitForAnotherTry()) {
            fail(error);
        }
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
              FlushFileBuffers(file.get()) && !failAt(SaveStep::Details) && details.writeTo(file.get());
    ok = file.close() && ok;
    DWORD error = GetLastError();
    // The rename, tried again while another program holds the file. We may
    // delete it and make files beside it, so a refusal now comes from a
    // handle someone holds open, as a scanner's with full sharing.
    while (ok) {
        if (failAt(SaveStep::Replace)) {
            error = ERROR_SHARING_VIOLATION;
        } else if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return;
        } else {
            error = GetLastError();
        }
        const bool held = isHeld(error) || error == ERROR_ACCESS_DENIED;
        if (!held || !waitForAnotherTry()) {
            // A hold that lasts is not a matter of access rights.
            error = held ? ERROR_SHARING_VIOLATION : error;
            ok = false;
        }
    }
    DeleteFileW(temporary.c_str());
    fail(error);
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
