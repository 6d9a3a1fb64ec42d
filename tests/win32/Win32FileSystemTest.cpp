// What only the Windows file calls can show: other programs holding the file.
#include <gtest/gtest.h>

#include <windows.h>

#include "filesystem/TempFolder.h"
#include "settings/SettingsError.h"
#include "win32/Handle.h"
#include "win32/Win32FileSystem.h"

namespace {

Handle holdOpen(const std::string& path, DWORD share)
{
    return Handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

TEST(Win32FileSystem, FileHeldWithoutSharingIsNeitherReadNorReplaced)
{
    TempFolder folder;
    folder.write("SUN.INI", "[Video]\r\nScreenWidth=640\r\n");
    Win32FileSystem files;
    {
        const Handle game = holdOpen(folder.file("SUN.INI"), 0);
        ASSERT_TRUE(game.valid());
        EXPECT_EQ(files.read(folder.file("SUN.INI")).status, FileContents::Status::Unreadable);
        EXPECT_THROW(files.replace(folder.file("SUN.INI"), "new"), SettingsError);
    }
    EXPECT_EQ(folder.read("SUN.INI"), "[Video]\r\nScreenWidth=640\r\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
    files.replace(folder.file("SUN.INI"), "new");
    EXPECT_EQ(folder.read("SUN.INI"), "new");
}

TEST(Win32FileSystem, FileHeldWithReadSharingIsReadButNotReplaced)
{
    TempFolder folder;
    folder.write("SUN.INI", "old");
    Win32FileSystem files;
    const Handle game = holdOpen(folder.file("SUN.INI"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(game.valid());
    EXPECT_EQ(files.read(folder.file("SUN.INI")).bytes, "old");
    EXPECT_THROW(files.replace(folder.file("SUN.INI"), "new"), SettingsError);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
}

TEST(Win32FileSystem, ReadOnlyAttributeRefusesTheSave)
{
    TempFolder folder;
    folder.write("SUN.INI", "old");
    ASSERT_TRUE(SetFileAttributesA(folder.file("SUN.INI").c_str(), FILE_ATTRIBUTE_READONLY));
    Win32FileSystem files;
    EXPECT_THROW(files.replace(folder.file("SUN.INI"), "new"), SettingsError);
    EXPECT_EQ(folder.read("SUN.INI"), "old");
    SetFileAttributesA(folder.file("SUN.INI").c_str(), FILE_ATTRIBUTE_NORMAL);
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
    DeleteFileA(folder.file("SUN.INI").c_str());  // before its target goes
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
