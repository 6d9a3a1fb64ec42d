// What every platform's file system must do for the program, checked on
// the real disk (and under Wine, through the real Windows calls).
#include <gtest/gtest.h>

#include "PlatformFileSystem.h"
#include "TempFolder.h"
#include "files/SettingsError.h"
#include "settings/IniFile.h"

#include <array>
#include <cstdint>
#include <optional>

#ifdef _WIN32
#include "win32/Handle.h"
#endif

namespace {

const char* stepName(SaveStep step)
{
    switch (step) {
    case SaveStep::Create: return "Create";
    case SaveStep::Write: return "Write";
    case SaveStep::Flush: return "Flush";
    case SaveStep::Details: return "Details";
    case SaveStep::Replace: return "Replace";
    }
    return "Unknown";
}

}  // namespace

// Names the step in test output.
void PrintTo(SaveStep step, std::ostream* os) { *os << stepName(step); }

namespace {

using Names = std::vector<std::string>;

std::string everyByte()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    return bytes + "\r\n\n\r" + bytes;
}

void makeReadOnly(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// Where the contract is checked: a folder whose name no ANSI code page
// spells whole, Polish and Russian letters side by side.
const std::u8string ForeignName = u8"rc-test Łódź Игра ";

class FileSystemContract : public testing::Test {
protected:
    TempFolder folder{std::filesystem::temp_directory_path(), ForeignName};
    PlatformFileSystem files;
    const std::string original = "[Video]\r\nScreenWidth=640\r\n";

    void expectRefused(FileSystem& fs, const std::string& path)
    {
        try {
            fs.replace(path, "new bytes");
            ADD_FAILURE() << "the save went through";
        } catch (const SettingsError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
};

// A folder where a file would be is no file at all, which a save tells from
// a file it cannot read; a file where a folder on the way would be leaves
// the file not there.
TEST_F(FileSystemContract, ReadsEveryByteAndTellsMissingFromNotAFile)
{
    folder.write("SUN.INI", everyByte());
    const FileContents read = files.read(folder.file("SUN.INI"));
    EXPECT_EQ(read.status, FileContents::Status::Read);
    EXPECT_EQ(read.bytes, everyByte());
    EXPECT_EQ(files.read(folder.file("absent.ini")).status, FileContents::Status::Missing);
    EXPECT_EQ(files.read(folder.file("SUN.INI/DDrawCompat.ini")).status, FileContents::Status::Missing);

    std::filesystem::create_directory(folder.path() / "folder.ini");
    EXPECT_EQ(files.read(folder.file("folder.ini")).status, FileContents::Status::NotAFile);
    EXPECT_EQ(files.readInSave(folder.file("folder.ini")).status, FileContents::Status::NotAFile);
    EXPECT_TRUE(files.isFile(folder.file("SUN.INI")));
    EXPECT_FALSE(files.isFile(folder.file("folder.ini")));
    EXPECT_FALSE(files.isFile(folder.file("absent.ini")));
}

TEST_F(FileSystemContract, ReadsAPartOfAFile)
{
    const std::string bytes = everyByte();
    folder.write("ddraw.dll", bytes);
    const std::string path = folder.file("ddraw.dll");
    struct Case {
        std::uint64_t offset;
        std::size_t most;
        std::string expected;
    };
    for (const Case& c : {Case{0, 16, bytes.substr(0, 16)}, Case{300, 100, bytes.substr(300, 100)},
                          Case{bytes.size() - 3, 100, bytes.substr(bytes.size() - 3)}, Case{0, 1U << 30U, bytes},
                          Case{bytes.size(), 10, ""}, Case{std::uint64_t{1} << 40U, 10, ""}}) {
        const FileContents part = files.readPart(path, c.offset, c.most);
        EXPECT_EQ(part.status, FileContents::Status::Read) << c.offset;
        EXPECT_EQ(part.bytes, c.expected) << c.offset << " " << c.most;
    }
    EXPECT_EQ(files.readPart(folder.file("absent.dll"), 0, 10).status, FileContents::Status::Missing);
    std::filesystem::create_directory(folder.path() / "folder.dll");
    EXPECT_EQ(files.readPart(folder.file("folder.dll"), 0, 10).status, FileContents::Status::NotAFile);
    EXPECT_EQ(files.readPartInSave(folder.file("folder.dll"), 0, 10).status, FileContents::Status::NotAFile);
}

// Files only, and every one; none for a folder that is not there, or where
// a file stands in its place: that is no failure.
TEST_F(FileSystemContract, ListsTheFilesOfAFolderAndNoneWhereThereIsNoFolder)
{
    folder.write("SUN.INI", original);
    folder.write("DDrawCompat-game.ini", "");
    std::filesystem::create_directory(folder.path() / "DDrawCompat-other.ini");
    const std::u8string path = folder.path().u8string();
    std::optional<Names> names = files.fileNamesIn(std::string(path.begin(), path.end()));
    ASSERT_TRUE(names.has_value());
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (Names{"DDrawCompat-game.ini", "SUN.INI"}));
    for (const char* none : {"absent", "absent/deeper", "SUN.INI"}) {
        EXPECT_EQ(files.fileNamesIn(folder.file(none)), std::optional(Names{})) << none;
    }
}

TEST_F(FileSystemContract, ReplaceLeavesExactlyTheNewBytes)
{
    folder.write("SUN.INI", original);
    files.replace(folder.file("SUN.INI"), everyByte());
    EXPECT_EQ(folder.read("SUN.INI"), everyByte());
    files.replace(folder.file("SUN.INI"), "");
    EXPECT_EQ(folder.read("SUN.INI"), "");
    files.replace(folder.file("new.ini"), "created");
    EXPECT_EQ(folder.read("new.ini"), "created");
    EXPECT_EQ(folder.names(), (Names{"SUN.INI", "new.ini"}));
}

TEST_F(FileSystemContract, ReadOnlyFileIsRefusedAndKept)
{
    folder.write("SUN.INI", original);
    makeReadOnly(folder.path() / "SUN.INI");
    expectRefused(files, folder.file("SUN.INI"));
    EXPECT_EQ(folder.read("SUN.INI"), original);
    EXPECT_EQ(folder.names(), Names{"SUN.INI"});
}

// Named as a file that cannot be read: there is no file to edit.
TEST_F(FileSystemContract, FolderIsRefused)
{
    std::filesystem::create_directory(folder.path() / "SUN.INI");
    try {
        files.replace(folder.file("SUN.INI"), "new bytes");
        ADD_FAILURE() << "the save went through";
    } catch (const UnreadableFile& error) {
        EXPECT_EQ(error.path(), folder.file("SUN.INI"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "SUN.INI"));
    EXPECT_EQ(folder.names(), Names{"SUN.INI"});
}

TEST_F(FileSystemContract, CreatesEveryMissingFolderOnTheWay)
{
    const std::string deep = folder.file("VirtualStore/Program Files (x86)/Game");
    files.createFolders(deep);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "VirtualStore" / "Program Files (x86)" / "Game"));
    files.createFolders(deep);  // already there
    files.replace(deep + "/SUN.INI", original);
    EXPECT_EQ(folder.read("VirtualStore/Program Files (x86)/Game/SUN.INI"), original);

    folder.write("taken", "a file, not a folder");
    EXPECT_THROW(files.createFolders(folder.file("taken")), SettingsError);
    EXPECT_EQ(folder.read("taken"), "a file, not a folder");
}

// A folder this user may not write in, as Program Files is to a standard
// user: the file in it stays writable, the folder refuses new names.
TEST_F(FileSystemContract, SaveInAFolderWithoutWriteAccessIsAccessDenied)
{
    namespace fs = std::filesystem;
    fs::create_directory(folder.path() / "Game");
    folder.write("Game/SUN.INI", original);
    fs::permissions(folder.path() / "Game", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (std::ofstream(folder.path() / "Game" / "probe")) {
        GTEST_SKIP() << "this account may write anywhere (root): access is never denied to it";
    }
    EXPECT_THROW(files.replace(folder.file("Game/SUN.INI"), "new bytes"), AccessDenied);
    EXPECT_EQ(folder.read("Game/SUN.INI"), original);
    // A read-only file is refused for what it is, not as a matter of access.
    folder.write("SUN.INI", original);
    makeReadOnly(folder.path() / "SUN.INI");
    try {
        files.replace(folder.file("SUN.INI"), "new bytes");
        ADD_FAILURE() << "the save went through";
    } catch (const AccessDenied&) {
        ADD_FAILURE() << "a read-only file reported as access denied";
    } catch (const SettingsError&) {
    }
}

// A file this account may not read is there, and not read: never taken for
// one that is not there, nor for no file at all. A folder it may not list
// (though it may open the files in it, as Windows lets a folder's rights
// allow) is never taken for an empty one.
TEST_F(FileSystemContract, FileAndFolderWithoutReadAccessAreNotTakenForNone)
{
    namespace fs = std::filesystem;
    folder.write("SUN.INI", original);
    fs::permissions(folder.path() / "SUN.INI", fs::perms::all, fs::perm_options::remove);
    fs::create_directory(folder.path() / "Game");
    folder.write("Game/SUN.INI", original);
    fs::permissions(folder.path() / "Game", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::remove);
    if (std::ifstream(folder.path() / "SUN.INI")) {
        GTEST_SKIP() << "this account may read anything (root): reading is never denied to it";
    }
    for (const FileContents& read : {files.read(folder.file("SUN.INI")), files.readInSave(folder.file("SUN.INI")),
                                     files.readPart(folder.file("SUN.INI"), 0, 10)}) {
        EXPECT_EQ(read.status, FileContents::Status::Unreadable);
    }
    EXPECT_EQ(files.fileNamesIn(folder.file("Game")), std::nullopt);
    EXPECT_EQ(files.read(folder.file("Game/SUN.INI")).bytes, original) << "its files are read all the same";
}

// Writes the file as another program would, in place (or makes it), and
// then puts its last-write time back, as a tool that keeps times does: of size, identity
// and time nothing tells the write, only the bytes.
void writeKeepingItsTime(const TempFolder& folder, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path path = folder.path() / name;
    if (!std::filesystem::exists(path)) {
        folder.write(name, bytes);  // made anew: there is no time to keep
        return;
    }
#ifdef _WIN32
    FILETIME written{};
    {
        const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(GetFileTime(file.get(), nullptr, nullptr, &written));
    }
    folder.write(name, bytes);
    const Handle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
#else
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path);
    folder.write(name, bytes);
    std::filesystem::last_write_time(path, written);
#endif
}

// Another program that writes the file while the save waits out its hold
// (on Windows), or just before the rename: it sets another key to a value
// of the same length, then lets go. Its change must survive, and the chosen
// size must be saved too.
class WrittenMeanwhile : public PlatformFileSystem {
public:
    // `atTheLastMoment`: after the save's last look at the file, just
    // before its rename, rather than while the rename waits.
    WrittenMeanwhile(const TempFolder& folder, std::string bytes, bool atTheLastMoment = false)
#ifdef _WIN32
        : PlatformFileSystem([](unsigned /*milliseconds*/) {}),
#else
        :
#endif
          folder_(folder), bytes_(std::move(bytes)), atTheLastMoment_(atTheLastMoment)
    {
    }
    mutable int newFiles = 0;  // each made from a read of the file

protected:
    void justBeforeRename() const override
    {
        if (atTheLastMoment_ && !written_) {
            written_ = true;
            writeKeepingItsTime(folder_, "SUN.INI", bytes_);
        }
    }

    [[nodiscard]] bool failAt(SaveStep step) const override
    {
        newFiles += step == SaveStep::Create ? 1 : 0;
        if (step != SaveStep::Replace || written_ || atTheLastMoment_) {
            return false;
        }
        written_ = true;
        writeKeepingItsTime(folder_, "SUN.INI", bytes_);
#ifdef _WIN32
        return true;  // it held the file while it wrote
#else
        return false;
#endif
    }

private:
    const TempFolder& folder_;
    std::string bytes_;
    bool atTheLastMoment_;
    mutable bool written_ = false;
};

TEST(SaveOfAFileChangedMeanwhile, KeepsTheOtherChangeAndSavesTheValues)
{
    TempFolder folder{std::filesystem::temp_directory_path(), ForeignName};
    folder.write("SUN.INI", "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n[Options]\r\nGameSpeed=3\r\n");
    WrittenMeanwhile files(folder, "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n[Options]\r\nGameSpeed=5\r\n");
    TIniFile settings(folder.file("SUN.INI"), files);
    const std::array<IntegerEntry, 2> entries{{{"ScreenWidth", 1024}, {"ScreenHeight", 768}}};
    settings.writeIntegers("Video", entries);
    EXPECT_EQ(folder.read("SUN.INI"), "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Options]\r\nGameSpeed=5\r\n");
    EXPECT_EQ(files.newFiles, 2) << "read once more after the change, and only then";
    EXPECT_EQ(folder.names(), Names{"SUN.INI"});
}

// A file made anew from another, as the game's own copy of a protected
// file is made from the original: the original written meanwhile is read
// again too.
TEST(SaveOfAFileChangedMeanwhile, CopyIsMadeFromTheOriginalAsItIsNow)
{
    TempFolder folder{std::filesystem::temp_directory_path(), ForeignName};
    folder.write("SUN.INI", "[Options]\r\nGameSpeed=3\r\n");
    WrittenMeanwhile files(folder, "[Options]\r\nGameSpeed=5\r\n");
    files.edit(
        folder.file("copy.ini"),
        [&](const FileContents& now) {
            EXPECT_EQ(now.status, FileContents::Status::Missing);
            return folder.read("SUN.INI") + "[Video]\r\nScreenWidth=1024\r\n";
        },
        folder.file("SUN.INI"));
    EXPECT_EQ(folder.read("copy.ini"), "[Options]\r\nGameSpeed=5\r\n[Video]\r\nScreenWidth=1024\r\n");
    EXPECT_EQ(files.newFiles, 2) << "made once more from the original as it is now";
    EXPECT_EQ(folder.names(), (Names{"SUN.INI", "copy.ini"}));
}

// A file that another program makes while the save makes it too, even at
// the last moment: the save never replaces it, but edits what it holds.
// And a copy made from an original that was not there: the original made
// meanwhile is used.
TEST(SaveOfAFileChangedMeanwhile, FileMadeMeanwhileIsEditedNotReplaced)
{
    TempFolder folder{std::filesystem::temp_directory_path(), ForeignName};
    WrittenMeanwhile files(folder, "[Options]\r\nGameSpeed=5\r\n", true);
    files.edit(folder.file("SUN.INI"), [](const FileContents& now) { return now.bytes + "[Video]\r\n"; });
    EXPECT_EQ(folder.read("SUN.INI"), "[Options]\r\nGameSpeed=5\r\n[Video]\r\n");
    EXPECT_EQ(files.newFiles, 2);

    TempFolder other{std::filesystem::temp_directory_path(), ForeignName};
    WrittenMeanwhile copying(other, "[Options]\r\nGameSpeed=5\r\n");
    copying.edit(
        other.file("copy.ini"),
        [&](const FileContents& /*now*/) {
            const FileContents original = copying.read(other.file("SUN.INI"));
            return original.bytes + "[Video]\r\n";
        },
        other.file("SUN.INI"));
    EXPECT_EQ(other.read("copy.ini"), "[Options]\r\nGameSpeed=5\r\n[Video]\r\n");
    EXPECT_EQ(copying.newFiles, 2);
    EXPECT_EQ(other.names(), (Names{"SUN.INI", "copy.ini"}));
}

// Settings text of exactly `size` bytes, without a '#' in it.
std::string settingsOfSize(std::size_t size)
{
    std::string text = "[Options]\r\n";
    for (int key = 0; text.size() < size; ++key) {
        text += "Key" + std::to_string(key) + "=value\r\n";
    }
    text.resize(size);
    return text;
}

// The save's last look compares the file with what it read a piece of
// 64 KB at a time: a change of one byte in a middle piece or at the very
// end, or one byte more or fewer, is seen all the same, in a file that ends
// where a piece ends and in one that does not, and in an empty file. The
// other program keeps the file's identity and last-write time: only the
// bytes and the length tell.
TEST(SaveOfAFileChangedMeanwhile, OneByteChangedAddedOrRemovedAnywhereIsSeen)
{
    constexpr std::size_t Piece = std::size_t{64} << 10U;
    struct Case {
        const char* change;
        std::size_t size;
        void (*write)(std::string& bytes);
    };
    const auto middle = [](std::string& bytes) { bytes[bytes.size() / 2] = '#'; };
    const auto last = [](std::string& bytes) { bytes.back() = '#'; };
    const auto longer = [](std::string& bytes) { bytes.push_back('#'); };
    const auto shorter = [](std::string& bytes) { bytes.pop_back(); };
    const std::array<Case, 8> cases{{{"one byte more", 0, longer},
                                     {"a byte in the middle piece", 3 * Piece, middle},
                                     {"the last byte", 3 * Piece, last},
                                     {"one byte more", 3 * Piece, longer},
                                     {"one byte fewer", 3 * Piece, shorter},
                                     {"the last byte", 3 * Piece + 1000, last},
                                     {"one byte more", 3 * Piece + 1000, longer},
                                     {"one byte fewer", 3 * Piece + 1000, shorter}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.change) + " of " + std::to_string(c.size) + " bytes");
        TempFolder folder{std::filesystem::temp_directory_path(), ForeignName};
        const std::string original = settingsOfSize(c.size);
        folder.write("SUN.INI", original);
        std::string written = original;
        c.write(written);
        WrittenMeanwhile files(folder, written);
        files.edit(folder.file("SUN.INI"), [](const FileContents& now) { return now.bytes + "[Video]\r\n"; });
        // Not EXPECT_EQ: it would print both files whole.
        EXPECT_TRUE(folder.read("SUN.INI") == written + "[Video]\r\n") << "the other program's write was lost";
        EXPECT_EQ(files.newFiles, 2) << "read once more after the change, and only then";
        EXPECT_EQ(folder.names(), Names{"SUN.INI"});
    }
}

TEST_F(FileSystemContract, EditThatGivesNothingLeavesTheFileUnwritten)
{
    folder.write("SUN.INI", original);
    EXPECT_FALSE(files.edit(folder.file("SUN.INI"), [](const FileContents&) { return std::optional<std::string>(); }));
    EXPECT_FALSE(files.edit(folder.file("new.ini"), [](const FileContents&) { return std::optional<std::string>(); }));
    EXPECT_EQ(folder.read("SUN.INI"), original);
    EXPECT_EQ(folder.names(), Names{"SUN.INI"});
    EXPECT_TRUE(files.edit(folder.file("SUN.INI"), [](const FileContents& now) { return now.bytes + "more"; }));
    EXPECT_EQ(folder.read("SUN.INI"), original + "more");
}

class FailedSave : public testing::TestWithParam<SaveStep> {};

TEST_P(FailedSave, KeepsTheOriginalAndNoTemporaryFile)
{
    TempFolder folder{std::filesystem::temp_directory_path(), ForeignName};
    const std::string original = everyByte();
    folder.write("SUN.INI", original);
    FaultyFileSystem files(GetParam());
    EXPECT_THROW(files.replace(folder.file("SUN.INI"), "[Video]\r\nScreenWidth=1024\r\n"), SettingsError);
    EXPECT_EQ(folder.read("SUN.INI"), original);
    EXPECT_EQ(folder.names(), Names{"SUN.INI"});
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, FailedSave,
                         testing::Values(SaveStep::Create, SaveStep::Write, SaveStep::Flush, SaveStep::Details,
                                         SaveStep::Replace),
                         [](const testing::TestParamInfo<SaveStep>& step) { return stepName(step.param); });

}  // namespace
