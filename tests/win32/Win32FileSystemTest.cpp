// What only the Windows file calls can show: other programs holding the
// file, and what a file keeps of its own through a save.
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/SettingsError.h"
#include "renderer/ProductName.h"
#include "renderer/VersionResource.h"
#include "tests/files/PlatformFileSystem.h"
#include "tests/files/TempFolder.h"
#include "win32/AccessRules.h"
#include "win32/Handle.h"
#include "win32/WideText.h"
#include "win32/Win32FileSystem.h"

namespace {

Handle holdOpen(const std::string& path, DWORD share)
{
    return Handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

// A save's pauses, taken at once and written down; the hold of `heldBy`
// ends after `holdPauses` of them, as another program lets go, and that
// program then does `onLetGo`, if anything.
std::vector<unsigned> pausesTaken;
Handle* heldBy = nullptr;
std::size_t holdPauses = 0;
std::function<void()> onLetGo;

void notePause(unsigned milliseconds)
{
    pausesTaken.push_back(milliseconds);
    if (heldBy != nullptr && pausesTaken.size() == holdPauses) {
        heldBy->close();
        if (onLetGo) {
            onLetGo();
        }
    }
}

class HeldFile : public testing::Test {
protected:
    TempFolder folder;
    Win32FileSystem files{notePause};

    void SetUp() override
    {
        pausesTaken.clear();
        heldBy = nullptr;
        onLetGo = nullptr;
        folder.write("SUN.INI", "old");
    }
    void TearDown() override
    {
        heldBy = nullptr;
        onLetGo = nullptr;
    }

    [[nodiscard]] unsigned pausedInAll() const
    {
        unsigned total = 0;
        for (const unsigned pause : pausesTaken) {
            total += pause;
        }
        return total;
    }
};

TEST_F(HeldFile, HoldThatOutlastsEveryPauseFailsWithTheFileAsItWas)
{
    for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        pausesTaken.clear();
        files.beginSave();
        {
            const Handle game = holdOpen(folder.file("SUN.INI"), share);
            ASSERT_TRUE(game.valid());
            EXPECT_EQ(files.read(folder.file("SUN.INI")).status,
                      share == 0 ? FileContents::Status::Held : FileContents::Status::Read);
            EXPECT_THROW(files.replace(folder.file("SUN.INI"), "new"), SettingsError) << "sharing " << share;
        }
        EXPECT_EQ(folder.read("SUN.INI"), "old");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
        // Long enough for a scanner or a sync client, short of making the
        // player wonder; growing, so that a short hold costs little.
        EXPECT_GE(pausedInAll(), 5000U);
        EXPECT_LE(pausedInAll(), 10000U);
        EXPECT_TRUE(std::is_sorted(pausesTaken.begin(), pausesTaken.end()));
    }
    files.replace(folder.file("SUN.INI"), "new");
    EXPECT_EQ(folder.read("SUN.INI"), "new");
}

// The pauses grow, doubling from 50 ms (a short hold costs little) to a
// second each, ten of them: 6.55 s in all.
TEST_F(HeldFile, PausesDoubleFromFiftyMillisecondsToASecond)
{
    files.beginSave();
    const Handle game = holdOpen(folder.file("SUN.INI"), 0);
    ASSERT_TRUE(game.valid());
    EXPECT_THROW(files.replace(folder.file("SUN.INI"), "new"), SettingsError);
    ASSERT_EQ(pausesTaken.size(), 10U);
    EXPECT_EQ(pausesTaken.front(), 50U);
    for (std::size_t pause = 1; pause < pausesTaken.size(); ++pause) {
        EXPECT_EQ(pausesTaken[pause], std::min(2 * pausesTaken[pause - 1], 1000U)) << "pause " << pause;
    }
}

// Whether a lock on a part of a file (LockFileEx) keeps other handles from
// reading that part, as on Windows; Wine keeps locks only from each other.
bool locksKeepReadsOut()
{
    TempFolder folder;
    folder.write("locked", "x");
    const Handle locker = holdOpen(folder.file("locked"), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    OVERLAPPED from{};
    if (!locker.valid() || !LockFileEx(locker.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                                       &from)) {
        return false;
    }
    return Win32FileSystem().read(folder.file("locked")).status != FileContents::Status::Read;
}

// A lock on a part of the file, as some sync clients and editors take,
// keeps it from being read: the file is then unreadable, never taken for an
// empty one, and a save waits the lock out.
TEST_F(HeldFile, LockThatKeepsTheFileFromBeingReadIsWaitedOut)
{
    if (!locksKeepReadsOut()) {
        GTEST_SKIP() << "a lock on a part of a file does not keep others from reading it here (Wine)";
    }
    Handle locker = holdOpen(folder.file("SUN.INI"), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(locker.valid());
    OVERLAPPED from{};
    ASSERT_TRUE(LockFileEx(locker.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &from));
    const FileContents locked = files.read(folder.file("SUN.INI"));
    EXPECT_EQ(locked.status, FileContents::Status::Unreadable);
    EXPECT_EQ(locked.bytes, "") << "an unreadable file gave bytes";

    heldBy = &locker;  // closing the handle ends its lock
    holdPauses = 2;
    files.beginSave();
    files.edit(folder.file("SUN.INI"), [](const FileContents& now) {
        if (now.status != FileContents::Status::Read) {
            throw SettingsError("not read");
        }
        return now.bytes + " and new";
    });
    EXPECT_EQ(folder.read("SUN.INI"), "old and new");
    EXPECT_EQ(pausesTaken.size(), 2U);
}

// A file that opens but whose bytes cannot be read (a bad sector, a share
// gone in the middle of a read) is unreadable, never taken for an empty
// file, and its failure is no hold to wait for. Played by Linux's
// /proc/self/mem under Wine, whose first bytes no read can reach.
TEST_F(HeldFile, FileWhoseReadFailsIsUnreadable)
{
    const std::string failing = "Z:\\proc\\self\\mem";
    if (GetFileAttributesW(wide(failing).c_str()) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "no Linux /proc here to play a failing read with";
    }
    const FileContents read = files.read(failing);
    EXPECT_EQ(read.status, FileContents::Status::Unreadable);
    EXPECT_EQ(read.bytes, "") << "an unreadable file gave bytes";
    files.beginSave();
    const FileContents inSave = files.readInSave(failing);
    EXPECT_EQ(inSave.status, FileContents::Status::Unreadable);
    EXPECT_EQ(inSave.bytes, "");
    EXPECT_TRUE(pausesTaken.empty()) << "waited for a failure that is no hold";
}

// A hold on a whole folder, as a scanner makes: every file of one save
// waits from the same allowance, not each from its own; and once a save
// has failed, putting back what it changed waits for no hold at all.
TEST_F(HeldFile, FilesOfOneSaveShareOneWait)
{
    folder.write("DDrawCompat.ini", "old");
    Handle first = holdOpen(folder.file("DDrawCompat.ini"), FILE_SHARE_READ);
    const Handle second = holdOpen(folder.file("SUN.INI"), FILE_SHARE_READ);
    ASSERT_TRUE(first.valid() && second.valid());
    heldBy = &first;
    holdPauses = 6;
    files.replace(folder.file("DDrawCompat.ini"), "new");
    EXPECT_EQ(pausesTaken.size(), 6U);
    EXPECT_THROW(files.replace(folder.file("SUN.INI"), "new"), SettingsError);
    EXPECT_EQ(pausesTaken.size(), 10U) << "the second file waited afresh";
    EXPECT_LE(pausedInAll(), 7000U);

    files.beginSave();
    files.stopWaiting();
    pausesTaken.clear();
    EXPECT_THROW(files.replace(folder.file("SUN.INI"), "new"), SettingsError);
    EXPECT_TRUE(pausesTaken.empty()) << "waited after being told not to";
    files.beginSave();
    heldBy = nullptr;
    EXPECT_THROW(files.replace(folder.file("SUN.INI"), "new"), SettingsError);
    EXPECT_EQ(pausesTaken.size(), 10U) << "a new save has the whole wait again";
    EXPECT_EQ(folder.read("SUN.INI"), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"DDrawCompat.ini", "SUN.INI"}));
}

// With full sharing, as a virus scanner holds a file, the save gets as far
// as the rename, which Windows refuses with access denied while the handle
// is open: that too is a hold.
TEST_F(HeldFile, HoldThatEndsInTimeIsWaitedOut)
{
    for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
        for (const std::size_t pauses : {std::size_t{1}, std::size_t{6}, std::size_t{10}}) {
            pausesTaken.clear();
            files.beginSave();
            Handle game = holdOpen(folder.file("SUN.INI"), share);
            ASSERT_TRUE(game.valid());
            heldBy = &game;
            holdPauses = pauses;
            const std::string bytes = "saved after " + std::to_string(pauses);
            files.replace(folder.file("SUN.INI"), bytes);
            EXPECT_EQ(folder.read("SUN.INI"), bytes);
            EXPECT_EQ(pausesTaken.size(), pauses) << "sharing " << share;
            EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
        }
    }
}

// A hold that lets the file be deleted but not read: the save waits for
// it before it reads, rather than give up on a file it cannot read.
TEST_F(HeldFile, HoldThatKeepsTheFileFromBeingReadIsWaitedOut)
{
    Handle game = holdOpen(folder.file("SUN.INI"), FILE_SHARE_DELETE);
    ASSERT_TRUE(game.valid());
    heldBy = &game;
    holdPauses = 3;
    files.edit(folder.file("SUN.INI"), [](const FileContents& now) {
        if (now.status != FileContents::Status::Read) {
            throw SettingsError("not read");
        }
        return now.bytes + " and new";
    });
    EXPECT_EQ(folder.read("SUN.INI"), "old and new");
    EXPECT_EQ(pausesTaken.size(), 3U);
}

// What decides a save's bytes is read through its wait: a hold that keeps
// the file from being read is waited out, from the save's one allowance; a
// file that is not there, or a hold that shares reading, costs no pause.
TEST_F(HeldFile, ReadInSaveWaitsOnlyWhileTheFileCannotBeRead)
{
    files.beginSave();
    EXPECT_EQ(files.readInSave(folder.file("none.ini")).status, FileContents::Status::Missing);
    {
        const Handle scanner = holdOpen(folder.file("SUN.INI"), FILE_SHARE_READ);
        ASSERT_TRUE(scanner.valid());
        EXPECT_EQ(files.readInSave(folder.file("SUN.INI")).bytes, "old");
    }
    EXPECT_TRUE(pausesTaken.empty());
    Handle syncClient = holdOpen(folder.file("SUN.INI"), 0);
    ASSERT_TRUE(syncClient.valid());
    heldBy = &syncClient;
    holdPauses = 4;
    const FileContents waited = files.readInSave(folder.file("SUN.INI"));
    EXPECT_EQ(waited.status, FileContents::Status::Read);
    EXPECT_EQ(waited.bytes, "old");
    EXPECT_EQ(pausesTaken.size(), 4U);
    const Handle lasting = holdOpen(folder.file("SUN.INI"), 0);
    ASSERT_TRUE(lasting.valid());
    EXPECT_EQ(files.readInSave(folder.file("SUN.INI")).status, FileContents::Status::Held) << "past the allowance";
    EXPECT_EQ(pausesTaken.size(), 10U) << "not the rest of the save's one allowance";
}

// Rights taken away while the save runs (an administrator's change, a
// security product): the rename is denied, and opening the file for
// deletion alone is denied too. That is no hold: it fails at once, as
// access denied, so that the game's own copy can be made instead.
class RightsTakenAway : public Win32FileSystem {
public:
    RightsTakenAway() : Win32FileSystem(notePause) {}

protected:
    [[nodiscard]] DWORD refusalOf(const std::wstring& /*target*/) const override { return ERROR_ACCESS_DENIED; }
};

TEST_F(HeldFile, LastingDenialFailsAtOnceAsAccessDenied)
{
    // A handle with full sharing lets the save reach the rename, which
    // Windows then denies.
    const Handle scanner = holdOpen(folder.file("SUN.INI"), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(scanner.valid());
    RightsTakenAway denied;
    EXPECT_THROW(denied.replace(folder.file("SUN.INI"), "new"), AccessDenied);
    EXPECT_TRUE(pausesTaken.empty()) << "rights that are gone were waited on";
    EXPECT_EQ(folder.read("SUN.INI"), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
}

// Another program that holds the file (`name`), sharing nothing but its
// deletion, from the save's last look at it before the rename, and may
// write it meanwhile; it lets go at the save's first pause.
class HeldAtTheLastLook : public Win32FileSystem {
public:
    HeldAtTheLastLook(const TempFolder& folder, const char* name, std::optional<std::string> writes)
        : Win32FileSystem(notePause), folder_(folder), name_(name), writes_(std::move(writes))
    {
    }
    mutable int newFiles = 0;  // each made from a read of the file

protected:
    [[nodiscard]] bool failAt(SaveStep step) const override
    {
        newFiles += step == SaveStep::Create ? 1 : 0;
        if (step == SaveStep::Replace && !holder_.valid() && heldBy == nullptr) {
            holder_ = Handle(CreateFileW(wide(folder_.file(name_)).c_str(), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
            DWORD written = 0;
            if (writes_) {
                WriteFile(holder_.get(), writes_->data(), static_cast<DWORD>(writes_->size()), &written, nullptr);
            }
            heldBy = &holder_;
            holdPauses = 1;
        }
        return false;
    }
    // The hold ends as the rename begins: a save that went on without seeing
    // the file stand still would put its bytes over the other program's.
    void justBeforeRename() const override { holder_.close(); }

private:
    const TempFolder& folder_;
    const char* name_;
    std::optional<std::string> writes_;
    mutable Handle holder_{INVALID_HANDLE_VALUE};
};

// Held at the last look, so that the save cannot tell whether the file
// stood still: it waits, then looks again. Left as it was, the new file is
// put in place; written meanwhile, it is read and edited again, and the
// other program's change is kept.
TEST_F(HeldFile, FileHeldAtTheLastLookIsLookedAtAgain)
{
    for (const bool writes : {false, true}) {
        SCOPED_TRACE(writes ? "written meanwhile" : "left as it was");
        folder.write("SUN.INI", "old");
        pausesTaken.clear();
        heldBy = nullptr;
        HeldAtTheLastLook held(folder, "SUN.INI", writes ? std::optional<std::string>("new") : std::nullopt);
        held.beginSave();
        held.edit(folder.file("SUN.INI"), [](const FileContents& now) { return now.bytes + "+ours"; });
        EXPECT_EQ(folder.read("SUN.INI"), writes ? "new+ours" : "old+ours");
        EXPECT_EQ(held.newFiles, writes ? 2 : 1) << "new bytes made from each read";
        EXPECT_EQ(pausesTaken.size(), 1U);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
    }
}

// The same for the file a new one is made from (the original of the game's
// own copy): the copy is made again from what it holds now.
TEST_F(HeldFile, OriginalHeldAtTheLastLookIsLookedAtAgain)
{
    HeldAtTheLastLook held(folder, "SUN.INI", "new");
    held.beginSave();
    held.edit(
        folder.file("copy.ini"), [&](const FileContents& /*now*/) { return folder.read("SUN.INI") + "+ours"; },
        folder.file("SUN.INI"));
    EXPECT_EQ(folder.read("copy.ini"), "new+ours");
    EXPECT_EQ(folder.read("SUN.INI"), "new");
}

// A file that is there is edited from itself: the one it would have been
// made from is neither read nor waited for while another program holds it.
TEST_F(HeldFile, FileThereIsEditedWithoutWaitingOnTheOneItWouldBeMadeFrom)
{
    folder.write("copy.ini", "copy");
    const Handle original = holdOpen(folder.file("SUN.INI"), 0);
    ASSERT_TRUE(original.valid());
    files.beginSave();
    files.edit(
        folder.file("copy.ini"), [](const FileContents& now) { return now.bytes + "+ours"; }, folder.file("SUN.INI"));
    EXPECT_EQ(folder.read("copy.ini"), "copy+ours");
    EXPECT_TRUE(pausesTaken.empty()) << "waited on the original";
}

// A file that another program has deleted while a scanner still has it
// open stays, waiting to be deleted, until the scanner lets go; until then
// Windows shows not even its attributes, and answers access denied, whose
// NT status tells the hold (Wine has no such state: it is played here). The
// save waits it out and makes the file anew, as for a file not there; the
// same answer for a want of rights fails at once, as access denied.
class DeletedWhileHeld : public Win32FileSystem {
public:
    DeletedWhileHeld(const TempFolder& folder, bool rights) : Win32FileSystem(notePause), folder_(folder), rights_(rights)
    {
    }

protected:
    [[nodiscard]] bool detailsOf(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info,
                                 std::wstring& rules) const override
    {
        if (rights_ || pausesTaken.size() < 3) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        // The scanner let go: the deletion ends.
        DeleteFileW(wide(folder_.file("SUN.INI")).c_str());
        return Win32FileSystem::detailsOf(path, info, rules);
    }
    [[nodiscard]] DWORD refusalOf(const std::wstring& /*target*/) const override
    {
        return rights_ ? ERROR_ACCESS_DENIED : ERROR_SHARING_VIOLATION;
    }

private:
    const TempFolder& folder_;
    bool rights_;
};

TEST_F(HeldFile, FileWaitingToBeDeletedIsWaitedOutAndNoLackOfRights)
{
    DeletedWhileHeld deleted(folder, false);
    deleted.beginSave();
    deleted.replace(folder.file("SUN.INI"), "new");
    EXPECT_EQ(pausesTaken.size(), 3U);
    EXPECT_EQ(folder.read("SUN.INI"), "new");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});

    pausesTaken.clear();
    folder.write("SUN.INI", "old");
    DeletedWhileHeld denied(folder, true);
    denied.beginSave();
    EXPECT_THROW(denied.replace(folder.file("SUN.INI"), "new"), AccessDenied);
    EXPECT_TRUE(pausesTaken.empty()) << "a want of rights was waited on";
    EXPECT_EQ(folder.read("SUN.INI"), "old");
}

// What tells another program's hold from a want of rights. A file waiting
// to be deleted answers access denied like a file we may not touch; only
// the NT status beneath tells them apart (Wine does not show this state).
TEST(Win32FileSystem, HoldsAreToldFromRights)
{
    constexpr LONG DeletePending = static_cast<LONG>(0xC0000056);
    constexpr LONG Denied = static_cast<LONG>(0xC0000022);
    struct Case {
        DWORD error;
        LONG status;
        bool hold;
    };
    for (const Case& c : {Case{ERROR_SHARING_VIOLATION, 0, true}, Case{ERROR_LOCK_VIOLATION, 0, true},
                          Case{ERROR_ACCESS_DENIED, DeletePending, true}, Case{ERROR_ACCESS_DENIED, Denied, false},
                          Case{ERROR_ACCESS_DENIED, 0, false}, Case{ERROR_WRITE_PROTECT, DeletePending, false}}) {
        EXPECT_EQ(Win32FileSystem::isAHold(c.error, c.status), c.hold) << c.error << " " << std::hex << c.status;
    }
}

// Whether the texts are alike but for the letter case of A to Z, as
// Windows compares paths.
bool sameLetters(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&lower](char x, char y) { return lower(x) == lower(y); });
}

// A save's temporary file that cannot be removed after a failure (another
// program opened it as soon as it was written, and every rename met a hold)
// is named, and no longer hidden.
class TemporaryHeldOnFailure : public Win32FileSystem {
public:
    explicit TemporaryHeldOnFailure(const TempFolder& folder) : Win32FileSystem(notePause), folder_(folder) {}
    mutable Handle holder{INVALID_HANDLE_VALUE};

protected:
    [[nodiscard]] bool failAt(SaveStep step) const override
    {
        if (step != SaveStep::Replace) {
            return false;
        }
        for (const std::string& name : folder_.names()) {
            if (name != "SUN.INI" && !holder.valid()) {
                holder = Handle(CreateFileA(folder_.file(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                            nullptr));
            }
        }
        return true;
    }

private:
    const TempFolder& folder_;
};

// Of a plain file, and of a hidden system one, whose attributes its new
// bytes take before the rename: what stays is plain to see either way.
TEST_F(HeldFile, TemporaryFileThatStaysIsNamed)
{
    for (const DWORD kept : {DWORD{FILE_ATTRIBUTE_NORMAL}, DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
        ASSERT_TRUE(SetFileAttributesW(wide(folder.file("SUN.INI")).c_str(), kept));
        TemporaryHeldOnFailure held(folder);
        try {
            held.replace(folder.file("SUN.INI"), "new");
            ADD_FAILURE() << "the save went through";
        } catch (const TemporaryFileLeft& error) {
            ASSERT_TRUE(held.holder.valid());
            EXPECT_EQ(folder.names().size(), 2U);
            EXPECT_NE(error.temporary().find("~SUN.INI."), std::string::npos) << error.temporary();
            // In the folder as its path was given, not in the \\?\ form of a
            // handle's path, and named after the file: ~SUN.INI.<number>.tmp.
            const std::string given = folder.file("SUN.INI");
            const std::string inFolder = given.substr(0, given.size() - std::string("SUN.INI").size());
            EXPECT_TRUE(sameLetters(error.temporary().substr(0, inFolder.size()), inFolder)) << error.temporary();
            const std::string name = error.temporary().substr(std::min(inFolder.size(), error.temporary().size()));
            EXPECT_EQ(name.rfind("~SUN.INI.", 0), 0U) << name;
            EXPECT_EQ(name.find_first_of("\\/"), std::string::npos) << name;
            EXPECT_TRUE(name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) << name;
            const DWORD attributes = GetFileAttributesW(wide(error.temporary()).c_str());
            EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
            EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0U) << "attributes " << kept;
            held.holder.close();
            DeleteFileW(wide(error.temporary()).c_str());
        }
        EXPECT_EQ(folder.read("SUN.INI"), "old");
    }
    SetFileAttributesW(wide(folder.file("SUN.INI")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// On a network share (here the administrative share of the folder's own
// drive), the file is saved through the path as given, and a temporary
// file that stays is named in that form too, not in the form the system
// gives a handle's path (\\?\UNC\server...). Wine has no network shares.
TEST_F(HeldFile, FileOnANetworkShareIsNamedAsGiven)
{
    const std::string local = folder.file("SUN.INI");
    ASSERT_EQ(local.compare(1, 2, ":\\"), 0) << local;
    const std::string shared = std::string("\\\\localhost\\") + local[0] + "$" + local.substr(2);
    if (GetFileAttributesW(wide(shared).c_str()) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "no administrative share of drive " << local[0] << " here (Wine has no network shares)";
    }
    TemporaryHeldOnFailure held(folder);
    try {
        held.replace(shared, "new");
        ADD_FAILURE() << "the save went through";
    } catch (const TemporaryFileLeft& error) {
        EXPECT_EQ(error.temporary().rfind("\\\\localhost\\", 0), 0U) << error.temporary();
        held.holder.close();
        DeleteFileW(wide(error.temporary()).c_str());
    }
    Win32FileSystem plain;
    plain.replace(shared, "new");
    EXPECT_EQ(folder.read("SUN.INI"), "new");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
}

// Another program that deletes the file after the save has read it: the
// save's last look sees it gone, and the file is made anew from what is
// there now, nothing, rather than the save failing.
class DeletedMeanwhile : public Win32FileSystem {
public:
    explicit DeletedMeanwhile(std::string path) : Win32FileSystem(notePause), path_(std::move(path)) {}

protected:
    [[nodiscard]] bool failAt(SaveStep step) const override
    {
        if (step == SaveStep::Details && !deleted_) {
            deleted_ = true;
            EXPECT_TRUE(DeleteFileW(wide(path_).c_str()));
        }
        return false;
    }

private:
    std::string path_;
    mutable bool deleted_ = false;
};

TEST_F(HeldFile, FileDeletedMeanwhileIsMadeAnew)
{
    DeletedMeanwhile deleting(folder.file("SUN.INI"));
    std::vector<FileContents::Status> seen;
    EXPECT_TRUE(deleting.edit(folder.file("SUN.INI"), [&seen](const FileContents& now) {
        seen.push_back(now.status);
        return now.bytes + "new";
    }));
    EXPECT_EQ(seen, (std::vector<FileContents::Status>{FileContents::Status::Read, FileContents::Status::Missing}));
    EXPECT_EQ(folder.read("SUN.INI"), "new");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
}

// Another program that locks a part of the file (LockFileEx) after the save
// has read it, as some editors and sync clients do: the save's last look
// cannot read it, and waits that out as it waits out any hold.
class LockedMeanwhile : public Win32FileSystem {
public:
    explicit LockedMeanwhile(std::string path) : Win32FileSystem(notePause), path_(std::move(path)) {}
    mutable Handle locker{INVALID_HANDLE_VALUE};

protected:
    [[nodiscard]] bool failAt(SaveStep step) const override
    {
        if (step == SaveStep::Details && !locker.valid() && heldBy == nullptr) {
            constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
            locker = Handle(CreateFileW(wide(path_).c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
            OVERLAPPED from{};
            EXPECT_TRUE(LockFileEx(locker.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &from));
            heldBy = &locker;  // closing the handle ends its lock
            holdPauses = pausesTaken.size() + 2;
        }
        return false;
    }

private:
    std::string path_;
};

TEST_F(HeldFile, FileLockedMeanwhileIsWaitedOut)
{
    if (!locksKeepReadsOut()) {
        GTEST_SKIP() << "a lock on a part of a file does not keep others from reading it here (Wine)";
    }
    LockedMeanwhile locking(folder.file("SUN.INI"));
    locking.replace(folder.file("SUN.INI"), "new");
    EXPECT_EQ(pausesTaken.size(), 2U);
    EXPECT_EQ(folder.read("SUN.INI"), "new");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
}

// Each try of the rename, made to meet a hold: any that comes while pauses
// are left is waited out, and once they are spent nothing has changed.
TEST(Win32FileSystem, RenameHeldAtEachTry)
{
    for (int held = 1;; ++held) {
        TempFolder folder;
        folder.write("SUN.INI", "old");
        FaultyFileSystem files(SaveStep::Replace, held);
        try {
            files.replace(folder.file("SUN.INI"), "new");
            EXPECT_EQ(folder.read("SUN.INI"), "new") << "held " << held;
            EXPECT_EQ(files.tries(), held + 1);
        } catch (const SettingsError&) {
            EXPECT_EQ(folder.read("SUN.INI"), "old") << "held " << held;
            EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"}) << "held " << held;
            EXPECT_EQ(files.tries(), held) << "every try was held";
            EXPECT_GT(held, 5) << "gave up too soon";
            break;
        }
        EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
        ASSERT_LT(held, 100) << "never gave up";
    }
}

TEST_F(HeldFile, ReadOnlyFileIsRefusedAtOnce)
{
    ASSERT_TRUE(SetFileAttributesA(folder.file("SUN.INI").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(files.replace(folder.file("SUN.INI"), "new"), SettingsError);
    EXPECT_EQ(folder.read("SUN.INI"), "old");
    EXPECT_TRUE(pausesTaken.empty()) << "a read-only file never lets go";
    SetFileAttributesA(folder.file("SUN.INI").c_str(), FILE_ATTRIBUTE_NORMAL);
}

FILETIME creationTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftCreationTime;
}

bool operator==(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// The file's own access list in SDDL: "P" when it is protected from its
// folder's, then each entry set on the file itself ("ID" marks inherited ones).
std::string accessRules(const std::string& path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        return "unreadable";
    }
    char* text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                         &text, nullptr);
    std::string rules = text != nullptr ? text : "";
    LocalFree(text);
    LocalFree(descriptor);
    return rules;
}

// Sets the file's own access list from SDDL, protected from the folder's
// or taking the folder's entries besides its own; false where the system
// refuses.
bool setAccessList(const std::string& path, const char* sddl, bool isProtected)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL dacl = nullptr;  // a null list, open to everyone
    if (std::string_view(sddl) != "D:NO_ACCESS_CONTROL") {
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
            return false;
        }
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    }
    std::string name = path;
    const SECURITY_INFORMATION which = DACL_SECURITY_INFORMATION | (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                                : UNPROTECTED_DACL_SECURITY_INFORMATION);
    const bool set =
        SetNamedSecurityInfoA(name.data(), SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
    LocalFree(descriptor);
    return set;
}

// Attributes are kept by Wine too; it keeps hidden and system, not "not
// indexed".
TEST(Win32FileSystem, SaveKeepsTheFilesAttributes)
{
    TempFolder folder;
    folder.write("SUN.INI", "old");
    const std::string file = folder.file("SUN.INI");
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), Kept));
    const DWORD attributesBefore = GetFileAttributesA(file.c_str()) & Kept;
    ASSERT_EQ(attributesBefore & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});
    Win32FileSystem files;
    files.replace(file, "new");
    EXPECT_EQ(folder.read("SUN.INI"), "new");
    EXPECT_EQ(GetFileAttributesA(file.c_str()) & (Kept | FILE_ATTRIBUTE_ARCHIVE),
              attributesBefore | FILE_ATTRIBUTE_ARCHIVE)
        << "hidden, system and not indexed as before, and archived as changed";
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file made anew from another, as the game's own copy of a protected
// SUN.INI is made from the original, takes the original's hidden and system
// attributes, and is archived as new.
TEST(Win32FileSystem, CopyTakesTheAttributesOfTheFileItIsMadeFrom)
{
    TempFolder folder;
    folder.write("SUN.INI", "old");
    const std::string original = folder.file("SUN.INI");
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    ASSERT_TRUE(SetFileAttributesW(wide(original).c_str(), Kept));
    Win32FileSystem files;
    EXPECT_TRUE(files.edit(
        folder.file("copy.ini"), [](const FileContents& now) { return now.bytes + "new"; }, original));
    EXPECT_EQ(folder.read("copy.ini"), "new");
    EXPECT_EQ(GetFileAttributesW(wide(folder.file("copy.ini")).c_str()) & (Kept | FILE_ATTRIBUTE_ARCHIVE),
              Kept | FILE_ATTRIBUTE_ARCHIVE);
    SetFileAttributesW(wide(original).c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(wide(folder.file("copy.ini")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program that makes the file, hidden, just before the rename of a
// save that found none there: the save does not replace it blindly, but
// reads and edits it again, and it stays hidden, as that program made it.
class MadeHiddenMeanwhile : public Win32FileSystem {
public:
    explicit MadeHiddenMeanwhile(const TempFolder& folder) : folder_(folder) {}

protected:
    void justBeforeRename() const override
    {
        if (!made_) {
            made_ = true;
            folder_.write("SUN.INI", "theirs");
            SetFileAttributesW(wide(folder_.file("SUN.INI")).c_str(), FILE_ATTRIBUTE_HIDDEN);
        }
    }

private:
    const TempFolder& folder_;
    mutable bool made_ = false;
};

TEST(Win32FileSystem, FileMadeMeanwhileKeepsItsOwnAttributes)
{
    TempFolder folder;
    MadeHiddenMeanwhile files(folder);
    EXPECT_TRUE(files.edit(folder.file("SUN.INI"), [](const FileContents& now) { return now.bytes + "+ours"; }));
    EXPECT_EQ(folder.read("SUN.INI"), "theirs+ours");
    const std::wstring path = wide(folder.file("SUN.INI"));
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Some drivers (RAM disks, file systems run by a program, that the mount
// manager does not know) open a file but cannot tell its final path: the
// save goes to the file as it was named.
DWORD WINAPI noFinalPath(HANDLE /*file*/, LPWSTR /*path*/, DWORD /*room*/, DWORD /*flags*/)
{
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
}

class DriverWithoutFinalPaths : public Win32FileSystem {
public:
    DriverWithoutFinalPaths() { finalPathOf_ = noFinalPath; }
};

TEST(Win32FileSystem, FileWhoseFinalPathCannotBeToldIsSavedAsNamed)
{
    TempFolder folder;
    folder.write("SUN.INI", "old");
    DriverWithoutFinalPaths files;
    files.replace(folder.file("SUN.INI"), "new");
    EXPECT_EQ(folder.read("SUN.INI"), "new");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
}

// A file that goes as the save asks why it was refused (its deletion ends
// as its last handle closes) is a hold that has ended, not a refusal.
class AskedWhyRefused : public Win32FileSystem {
public:
    using Win32FileSystem::refusalOf;
};

TEST(Win32FileSystem, FileGoneWhenAskedWhyItWasRefusedIsAHoldThatEnded)
{
    TempFolder folder;
    const AskedWhyRefused files;
    EXPECT_EQ(files.refusalOf(wide(folder.file("gone.ini"))), DWORD{ERROR_SHARING_VIOLATION});
    EXPECT_EQ(files.refusalOf(wide(folder.file("no folder\\gone.ini"))), DWORD{ERROR_PATH_NOT_FOUND});
}

TEST(Win32FileSystem, SaveKeepsTheFilesCreationTime)
{
    TempFolder folder;
    folder.write("SUN.INI", "old");
    const std::string file = folder.file("SUN.INI");
    const FILETIME longAgo{0x12345000U, 0x01C00000U};  // in 1999
    {
        const Handle handle(CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        0, nullptr));
        SetFileTime(handle.get(), &longAgo, nullptr, nullptr);
    }
    if (!(creationTime(file) == longAgo)) {
        GTEST_SKIP() << "this system keeps no creation time of a file's own (Wine takes it from Linux)";
    }
    Win32FileSystem files;
    files.replace(file, "new");
    EXPECT_TRUE(creationTime(file) == longAgo);
}

struct AccessListCase {
    const char* name;
    const char* sddl;  // as set on the file
    bool isProtected;
    const char* kept;  // what the file's list must still hold after a save
};

void PrintTo(const AccessListCase& c, std::ostream* os) { *os << c.sddl; }

class SavedAccessList : public testing::TestWithParam<AccessListCase> {};

TEST_P(SavedAccessList, KeepsTheFilesOwnRules)
{
    TempFolder folder;
    folder.write("SUN.INI", "old");
    const std::string file = folder.file("SUN.INI");
    const AccessListCase& c = GetParam();
    if (!setAccessList(file, c.sddl, c.isProtected) || accessRules(file).find(c.kept) == std::string::npos) {
        GTEST_SKIP() << "this system does not keep the access list " << c.sddl << " set on a file (it reads back as "
                     << accessRules(file) << "; Wine derives a file's rules from Linux's modes)";
    }
    const std::string rulesBefore = accessRules(file);
    Win32FileSystem files;
    files.replace(file, "new");
    EXPECT_EQ(folder.read("SUN.INI"), "new");
    EXPECT_EQ(accessRules(file), rulesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SavedAccessList,
    testing::Values(
        // "Users: Modify", protected from the folder's.
        AccessListCase{"protected", "D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1301bf;;;BU)", true, "(A;;0x1301bf;;;BU)"},
        // The usual list an administrator leaves: the folder's entries, and
        // one set on the file itself.
        AccessListCase{"inherited_and_own", "D:(A;;0x1301bf;;;BU)", false, "(A;;0x1301bf;;;BU)"},
        // No list at all: open to everyone, and not the folder's rules.
        AccessListCase{"null", "D:NO_ACCESS_CONTROL", true, "D:NO_ACCESS_CONTROL"}),
    [](const testing::TestParamInfo<AccessListCase>& c) { return c.param.name; });

// A file whose rules this account may not read, as a list that grants
// everyone, its owner's own rights (S-1-3-4) included, all but READ_CONTROL
// makes it: the save keeps what it may see, the attributes, and the new
// file takes its folder's rules, as where the file has none of its own.
// Wine lets a file's owner read its rules whatever its list says.
TEST(Win32FileSystem, FileWhoseRulesCannotBeReadKeepsItsAttributes)
{
    TempFolder folder;
    folder.write("SUN.INI", "old");
    const std::string file = folder.file("SUN.INI");
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    constexpr const char* AllButReadingRules = "D:P(A;;0x1d01ff;;;WD)(A;;0x1d01ff;;;S-1-3-4)";
    const bool set = setAccessList(file, AllButReadingRules, true);
    const Handle rulesRead(CreateFileA(file.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    if (!set || rulesRead.valid()) {
        GTEST_SKIP() << "this system lets the owner of a file read its rules whatever its list says (Wine)";
    }
    Win32FileSystem files;
    files.replace(file, "new");
    EXPECT_EQ(folder.read("SUN.INI"), "new");
    EXPECT_EQ(GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_NE(accessRules(file), "unreadable") << "not the folder's rules";
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// What a save gives its new file of the old one's access rules, as text.
TEST(Win32FileSystem, OnlyTheFilesOwnRulesAreCarriedOver)
{
    struct Case {
        const wchar_t* rules;
        const wchar_t* carried;
    };
    for (const Case& c : {
             // The entries set on the file itself; the folder's come again.
             Case{L"D:(A;ID;FA;;;SY)(A;;0x1301bf;;;BU)", L"D:(A;;0x1301bf;;;BU)"},
             // Only the folder's: the new file inherits them anyway, and the
             // save asks for no right to change its rules.
             Case{L"D:AI(A;ID;FA;;;SY)(A;ID;0x1200a9;;;BU)", L""},
             // Protected from the folder's: the whole list.
             Case{L"D:PAI(A;;FA;;;SY)(A;;0x1301bf;;;BU)", L"D:PAI(A;;FA;;;SY)(A;;0x1301bf;;;BU)"},
             // Open to everyone: stays so, rather than taking the folder's.
             Case{L"D:NO_ACCESS_CONTROL", L"D:NO_ACCESS_CONTROL"},
             Case{L"", L""},
         }) {
        EXPECT_EQ(rulesToCarryOver(c.rules), c.carried) << utf8(c.rules);
    }
}

// A sync client that holds the file, sharing nothing, while it fetches
// another copy of it, then lets go and renames that copy over it: the save
// that waited out the hold replaces that copy, and keeps what the copy has
// of its own, not what the file it took the place of had. So too for the
// original of a file made anew from it: the new file takes the attributes
// of the original that its bytes come from.
struct Replacement {
    const char* name;
    DWORD held;         // the attributes of the file the save finds
    DWORD replacement;  // of the one renamed over it while the save waits
    const char* saved;  // the held file, or a copy made from it
};

TEST_F(HeldFile, FileReplacedDuringAWaitKeepsTheReplacementsAttributes)
{
    constexpr DWORD HiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    const std::wstring held = wide(folder.file("SUN.INI"));
    const std::wstring synced = wide(folder.file("synced.ini"));
    for (const Replacement& c : {
             Replacement{"hidden over plain", FILE_ATTRIBUTE_NORMAL, HiddenSystem, "SUN.INI"},
             Replacement{"plain over hidden", HiddenSystem, FILE_ATTRIBUTE_NORMAL, "SUN.INI"},
             Replacement{"hidden over the original of a copy", FILE_ATTRIBUTE_NORMAL, HiddenSystem, "copy.ini"},
         }) {
        SCOPED_TRACE(c.name);
        const bool copy = std::string_view(c.saved) != "SUN.INI";
        const std::wstring saved = wide(folder.file(c.saved));
        SetFileAttributesW(held.c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesW(saved.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(wide(folder.file("copy.ini")).c_str());
        folder.write("SUN.INI", "old");
        folder.write("synced.ini", "theirs");
        ASSERT_TRUE(SetFileAttributesW(held.c_str(), c.held) && SetFileAttributesW(synced.c_str(), c.replacement));
        Handle syncClient = holdOpen(folder.file("SUN.INI"), 0);
        ASSERT_TRUE(syncClient.valid());
        heldBy = &syncClient;
        holdPauses = 1;
        onLetGo = [&] { EXPECT_TRUE(MoveFileExW(synced.c_str(), held.c_str(), MOVEFILE_REPLACE_EXISTING)); };
        pausesTaken.clear();
        files.beginSave();
        files.edit(
            folder.file(c.saved),
            [&](const FileContents& now) { return (copy ? folder.read("SUN.INI") : now.bytes) + "+ours"; },
            copy ? folder.file("SUN.INI") : "");
        EXPECT_EQ(folder.read(c.saved), "theirs+ours");
        EXPECT_EQ(GetFileAttributesW(saved.c_str()) & HiddenSystem, c.replacement & HiddenSystem);
        EXPECT_EQ(pausesTaken.size(), 1U);
        const std::vector<std::string> names = copy ? std::vector<std::string>{"SUN.INI", "copy.ini"}
                                                    : std::vector<std::string>{"SUN.INI"};
        EXPECT_EQ(folder.names(), names);
    }
    SetFileAttributesW(held.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(wide(folder.file("copy.ini")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The same for the file's own access rules: those of the file renamed over
// it. Wine derives a file's rules from Linux's modes, so that it shows only
// whether everyone may write the file; that much is enough to tell the two
// files' rules apart there.
TEST_F(HeldFile, FileReplacedDuringAWaitKeepsTheReplacementsRules)
{
    constexpr const char* UsersModify = "D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1301bf;;;BU)";
    constexpr const char* OpenToEveryone = "D:NO_ACCESS_CONTROL";
    const std::string held = folder.file("SUN.INI");
    const std::string synced = folder.file("synced.ini");
    for (const auto& [before, replacement] : {std::pair{UsersModify, OpenToEveryone},
                                              std::pair{OpenToEveryone, UsersModify}}) {
        SCOPED_TRACE(std::string(replacement) + " over " + before);
        folder.write("SUN.INI", "old");
        folder.write("synced.ini", "theirs");
        ASSERT_TRUE(setAccessList(held, before, true) && setAccessList(synced, replacement, true));
        const std::string theirs = accessRules(synced);
        if (theirs == accessRules(held)) {
            GTEST_SKIP() << "this system shows both lists alike, as " << theirs;
        }
        Handle syncClient = holdOpen(held, 0);
        ASSERT_TRUE(syncClient.valid());
        heldBy = &syncClient;
        holdPauses = 1;
        onLetGo = [&] { EXPECT_TRUE(MoveFileExA(synced.c_str(), held.c_str(), MOVEFILE_REPLACE_EXISTING)); };
        pausesTaken.clear();
        files.beginSave();
        files.edit(held, [](const FileContents& now) { return now.bytes + "+ours"; });
        EXPECT_EQ(folder.read("SUN.INI"), "theirs+ours");
        EXPECT_EQ(accessRules(held), theirs);
        EXPECT_EQ(pausesTaken.size(), 1U);
    }
}

// Under Wine a Linux symbolic link looks like a plain file; Windows' own
// links are followed the same way, through the handle's final path.
TEST(Win32FileSystem, SymbolicLinkIsFollowedAndStaysALink)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "game");
    folder.write("game/real.ini", "[Video]\r\nScreenWidth=640\r\n");
    char command[] = "Z:\\bin\\ln -s game/real.ini SUN.INI";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, folder.path().string().c_str(), &startup,
                        &process)) {
        GTEST_SKIP() << "no Linux ln here to make the link with";
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine does not wait for a Linux process; wait for its work instead.
    for (int tries = 0; tries < 250 && GetFileAttributesA(folder.file("SUN.INI").c_str()) == INVALID_FILE_ATTRIBUTES;
         ++tries) {
        Sleep(20);
    }
    ASSERT_NE(GetFileAttributesA(folder.file("SUN.INI").c_str()), INVALID_FILE_ATTRIBUTES);

    Win32FileSystem files;
    files.replace(folder.file("SUN.INI"), "edited");
    EXPECT_EQ(folder.read("game/real.ini"), "edited");
    EXPECT_EQ(folder.read("SUN.INI"), "edited");
    files.replace(folder.file("SUN.INI"), "again");
    EXPECT_EQ(folder.read("game/real.ini"), "again") << "the link was replaced by a plain file";
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"SUN.INI", "game"}));

    // Held so that it cannot be read, as a sync client holds a file: the
    // link is followed all the same, and the save waits for the file.
    Handle syncClient = holdOpen(folder.file("game/real.ini"), FILE_SHARE_DELETE);
    ASSERT_TRUE(syncClient.valid());
    pausesTaken.clear();
    heldBy = &syncClient;
    holdPauses = 2;
    Win32FileSystem waiting(notePause);
    waiting.replace(folder.file("SUN.INI"), "after a hold");
    heldBy = nullptr;
    EXPECT_EQ(pausesTaken.size(), 2U);
    EXPECT_EQ(folder.read("game/real.ini"), "after a hold") << "the link was replaced by a plain file";
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"SUN.INI", "game"}));
    DeleteFileA(folder.file("SUN.INI").c_str());  // before its target goes
}

// The renderer's library names its product in its version resource, read
// from the file's bytes; any part of it is read without harm.
TEST(Win32FileSystem, ReadsALibrarysProductName)
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string library(self);
    library = library.substr(0, library.find_last_of('\\')) + "\\..\\renderer-library\\ddraw.dll";
    Win32FileSystem files;
    EXPECT_EQ(productNameOf(files, library, ReadAs::Now), "DDrawCompat");
    EXPECT_EQ(productNameOf(files, self, ReadAs::Now), "") << "a program without a version resource";
    const std::string bytes = files.read(library).bytes;
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
        const std::string name = productNameInVersionResource(std::string_view(bytes).substr(0, size));
        EXPECT_TRUE(name.empty() || name == "DDrawCompat") << name;
    }

    // The same library grown to 8 GB, sparse, and one whose headers claim
    // 4 GB of resources: only headers and resources are read, and never
    // more than a fixed amount of them.
    TempFolder folder;
    folder.write("huge.dll", bytes);
    const std::optional<ResourceSection> section = resourceSectionIn(bytes);
    ASSERT_TRUE(section.has_value());
    std::string claimsMuch = bytes;
    // The size of the section's bytes stands 16 bytes into its entry of the
    // section table.
    const std::size_t sizeField = claimsMuch.find(".rsrc") + 16;
    ASSERT_EQ(claimsMuch.compare(sizeField, 4, reinterpret_cast<const char*>(&section->size), 4), 0);
    claimsMuch.replace(sizeField, 4, "\xff\xff\xff\xff");
    folder.write("claims-much.dll", claimsMuch);
    {
        const Handle huge(CreateFileW(wide(folder.file("huge.dll")).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      0, nullptr));
        LARGE_INTEGER size{};
        size.QuadPart = LONGLONG{8} << 30U;
        ASSERT_TRUE(SetFilePointerEx(huge.get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(huge.get()));
    }
    EXPECT_EQ(productNameOf(files, folder.file("huge.dll"), ReadAs::Now), "DDrawCompat");
    EXPECT_EQ(productNameOf(files, folder.file("claims-much.dll"), ReadAs::Now), "DDrawCompat");
}

TEST(Win32FileSystem, WildcardsInAPathMatchNothing)
{
    TempFolder folder;
    folder.write("SUN.INI", "old");
    Win32FileSystem files;
    EXPECT_TRUE(files.isFile(folder.file("SUN.INI")));
    EXPECT_FALSE(files.isFile(folder.file("SUN.IN?")));
    EXPECT_FALSE(files.isFile(folder.file("*.INI")));
}

}  // namespace
