// Paths written one way: folders as other programs write them, and names
// joined to them.
#include <gtest/gtest.h>

#include <string>

#include "files/Paths.h"

namespace {

struct FolderCase {
    const char* given;
    const char* normal;
};

class NormalFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(NormalFolder, IsWrittenOneWay)
{
    EXPECT_EQ(paths::normalFolder(GetParam().given), GetParam().normal);
    // Written one way, it stays so, and a name joins it with one backslash.
    EXPECT_EQ(paths::normalFolder(GetParam().normal), GetParam().normal);
    EXPECT_EQ(paths::joined(paths::normalFolder(GetParam().given), "SUN.INI"),
              std::string(GetParam().normal) + "\\SUN.INI");
}

INSTANTIATE_TEST_SUITE_P(Table, NormalFolder,
                         testing::Values(FolderCase{"C:\\Games\\TS", "C:\\Games\\TS"},
                                         FolderCase{"C:/Games/TS/", "C:\\Games\\TS"},
                                         FolderCase{"c:\\games\\ts\\\\", "c:\\games\\ts"},
                                         FolderCase{"E:\\", "E:"}, FolderCase{"E:/", "E:"},
                                         FolderCase{"E:\\\\", "E:"}));

TEST(Paths, NamesJoinWithOneSeparator)
{
    EXPECT_EQ(paths::joined("C:\\Games\\TS", "DDrawCompat.ini"), "C:\\Games\\TS\\DDrawCompat.ini");
    EXPECT_EQ(paths::joined("C:\\Games\\TS\\", "DDrawCompat.ini"), "C:\\Games\\TS\\DDrawCompat.ini");
    EXPECT_EQ(paths::joined("C:/Games/TS/", "steamapps\\common"), "C:/Games/TS/steamapps\\common");
    EXPECT_EQ(paths::joined("", "SUN.INI"), "SUN.INI") << "in no folder, the name alone";
}

TEST(Paths, FolderOfAPathIsAllBeforeItsLastSeparator)
{
    EXPECT_EQ(paths::folderOf("C:\\Games\\TS\\SUN.INI"), "C:\\Games\\TS");
    EXPECT_EQ(paths::folderOf("C:/Games/TS/SUN.INI"), "C:/Games/TS");
    EXPECT_EQ(paths::folderOf("./SUN.INI"), ".");
    EXPECT_EQ(paths::folderOf("SUN.INI"), "");
}

}  // namespace
