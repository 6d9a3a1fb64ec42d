#include <gtest/gtest.h>

#include <sys/stat.h>

#include "posix/PosixFileSystem.h"
#include "tests/files/TempFolder.h"

namespace {

TEST(PosixFileSystem, SymbolicLinkIsFollowedAndStaysALink)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "game");
    folder.write("game/real.ini", "[Video]\nScreenWidth=640\n");
    std::filesystem::create_symlink("game/real.ini", folder.path() / "SUN.INI");

    PosixFileSystem files;
    EXPECT_TRUE(files.isFile(folder.file("SUN.INI")));
    files.replace(folder.file("SUN.INI"), "edited");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "SUN.INI"));
    EXPECT_EQ(folder.read("game/real.ini"), "edited");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"SUN.INI", "game"}));
}

TEST(PosixFileSystem, ReplacedFileKeepsItsPermissions)
{
    TempFolder folder;
    folder.write("SUN.INI", "old");
    ::chmod(folder.file("SUN.INI").c_str(), 0640);
    PosixFileSystem files;
    files.replace(folder.file("SUN.INI"), "new");
    struct stat info {};
    ASSERT_EQ(::stat(folder.file("SUN.INI").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
}

}  // namespace
