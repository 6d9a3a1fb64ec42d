// The file system through the Windows API, as the program uses it on Windows
// and under Wine: every path through the Unicode (W) calls.
#pragma once

#include <windows.h>

#include <string>

#include "files/FileSystem.h"

class Win32FileSystem : public FileSystem {
public:
    // How a save waits between its tries while another program holds the
    // file: the window passes one that keeps it painting.
    using Pause = void (*)(unsigned milliseconds);
    static void sleepFor(unsigned milliseconds);

    explicit Win32FileSystem(Pause pause = sleepFor) : pause_(pause) {}

    [[nodiscard]] bool isFile(const std::string& path) const override;
    [[nodiscard]] FileContents read(const std::string& path) const override;
    [[nodiscard]] FileContents readPart(const std::string& path, std::uint64_t offset, std::size_t most) const override;
    [[nodiscard]] FileContents readInSave(const std::string& path) override;
    [[nodiscard]] FileContents readPartInSave(const std::string& path, std::uint64_t offset, std::size_t most) override;
    bool edit(const std::string& path, const Edit& edit, const std::string& madeFrom = {}) override;
    void beginSave() override;
    void stopWaiting() override;
    bool remove(const std::string& path) override;
    [[nodiscard]] std::optional<std::vector<std::string>> fileNamesIn(const std::string& folder) const override;
    void createFolders(const std::string& folder) override;
    [[nodiscard]] std::string fullPath(const std::string& path) const override;

    // Whether a refusal is another program's hold on the file, to be waited
    // out: a sharing or lock violation, or access denied for a file that is
    // waiting to be deleted until its last handle closes (NT status
    // STATUS_DELETE_PENDING). Any other access denied is a matter of rights.
    [[nodiscard]] static bool isAHold(DWORD error, LONG ntStatus);

    // How the final path of an open file is asked for (for a symbolic link,
    // its target's).
    using FinalPathCall = DWORD(WINAPI*)(HANDLE file, LPWSTR path, DWORD room, DWORD flags);

protected:
    // What a save keeps of the file at `path`, and which file that is, both
    // through one handle, so that they are of one and the same file: its
    // information (attributes, creation time, volume and index) and its own
    // access rules (as SDDL; none where this account may not read them).
    // False with the last error set where it cannot tell them.
    virtual bool detailsOf(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info, std::wstring& rules) const;
    // Why the system refused to let the file at `target` be deleted or
    // replaced, asked by opening it for deletion without sharing:
    // ERROR_SHARING_VIOLATION for another program's hold (a scanner's handle
    // with full sharing included, or a file that went as we asked), else the
    // error that stands.
    [[nodiscard]] virtual DWORD refusalOf(const std::wstring& target) const;
    // GetFinalPathNameByHandleW; a test plays a driver that cannot tell.
    FinalPathCall finalPathOf_ = GetFinalPathNameByHandleW;

private:
    // Waits before another try while another program holds a file; false
    // once the save's allowance is spent, or it may not wait at all.
    bool waitForAnotherTry();
    // What `read` gives once any hold that keeps the file from being read
    // has ended (it gives Held while one lasts), or the save's allowance is
    // spent.
    template <typename Read>
    FileContents afterHolds(const Read& read);
    // The file with its stamp, read after any hold (see afterHolds).
    FileContents readAfterHolds(const std::wstring& path, FileStamp& stamp);

    // One edit's steps, from the first read to the rename.
    class OneEdit;

    Pause pause_;
    std::size_t pausesTaken_ = 0;  // of the save's allowance
    bool waits_ = true;
};
