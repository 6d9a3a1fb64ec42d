// A folder's names, as the renderer's files are looked for: the files of
// the folder, not its folders, whatever they are called.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/files/TempFolder.h"
#include "win32/Win32FileSystem.h"

namespace {

TEST(FolderListing, NamesTheFilesNotTheFolders)
{
    TempFolder folder;
    folder.write("SUN.INI", "[Video]\r\n");
    folder.write("ddraw.dll", "MZ");
    std::filesystem::create_directory(folder.path() / "DDrawCompat.ini");
    std::filesystem::create_directory(folder.path() / "Resources");
    const Win32FileSystem files;
    const std::u8string path = folder.path().u8string();
    std::optional<std::vector<std::string>> names = files.fileNamesIn(std::string(path.begin(), path.end()));
    ASSERT_TRUE(names.has_value());
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"SUN.INI", "ddraw.dll"}));
    // An empty folder lists whole, with no names: not a failed listing.
    EXPECT_EQ(files.fileNamesIn(folder.file("Resources")), std::vector<std::string>{});
}

}  // namespace
