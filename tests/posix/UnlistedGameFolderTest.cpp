// A game folder that this account may enter and write but not list, on the
// real file system: without the renderer (an install from CD or the EA
// app), the size is saved; with it, whose files may lie unseen in the
// folder, nothing is. Root lists every folder: the test then runs as an
// account without root's rights (tests/as-nobody.sh).
#include <gtest/gtest.h>

#include <filesystem>

#include "save/SizeSave.h"
#include "tests/files/TempFolder.h"
#include "tests/posix/SlashedFileSystem.h"

namespace {

bool notElevated() { return false; }
bool noGuard() { return false; }

TEST(UnlistedGameFolder, IsSavedWithoutTheRendererAndNotWithIt)
{
    namespace fs = std::filesystem;
    const TempFolder folder;
    fs::create_directory(folder.path() / "Game");
    const std::string settings = "[Video]\nScreenWidth=640\nScreenHeight=480\n";
    const std::string processFile = "SupportedResolutions = 640x480\n";  // the game's own, unseen
    folder.write("Game/SUN.INI", settings);
    folder.write("Game/DDrawCompat-game.ini", processFile);
    fs::permissions(folder.path() / "Game", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::remove);
    SlashedFileSystem files;
    if (files.fileNamesIn(folder.file("Game"))) {
        GTEST_SKIP() << "this account may list anything (root): listing is never denied to it";
    }
    const RendererPlaces places{folder.file("machine.ini"), folder.file("user.ini")};
    const SavePorts ports{files, {}, places, notElevated, noGuard};
    TIniFile file(folder.file("Game") + "\\SUN.INI", files);

    EXPECT_TRUE(saveSize(file, {1024, 768}, ports).saved());
    EXPECT_EQ(folder.read("Game/SUN.INI"), "[Video]\nScreenWidth=1024\nScreenHeight=768\n");

    folder.write("Game/DDrawCompat.ini", "SupportedResolutions = 640x480\n");
    const SaveResult stopped = saveSize(file, {1280, 1024}, ports);
    EXPECT_EQ(stopped.stop, SaveStop::FolderUnlistable);
    EXPECT_EQ(stopped.at, folder.file("Game"));
    EXPECT_EQ(folder.read("Game/SUN.INI"), "[Video]\nScreenWidth=1024\nScreenHeight=768\n");
    EXPECT_EQ(folder.read("Game/DDrawCompat.ini"), "SupportedResolutions = 640x480\n");
    EXPECT_EQ(folder.read("Game/DDrawCompat-game.ini"), processFile);
}

}  // namespace
