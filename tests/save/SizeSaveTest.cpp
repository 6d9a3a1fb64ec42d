// A save of a size as the window runs it, in a game folder held in memory:
// the order of its steps, each way it stops, and the box and tip that tell
// the player, word for word.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "files/SettingsError.h"
#include "save/SaveWords.h"
#include "save/SizeSave.h"
#include "tests/files/MemoryFileSystem.h"
#include "tests/renderer/RendererMachine.h"

namespace {

constexpr TResolution Chosen{1280, 1024};
const std::string Game = "C:\\Games\\TS";
const std::string Settings = Game + "\\SUN.INI";
const std::string FolderFile = Game + "\\DDrawCompat.ini";
const std::string ProcessFile = Game + "\\DDrawCompat-game.ini";
const std::string Shipped = "SupportedResolutions = 640x480, 800x600\r\n";
const std::string Advice =
    "Make sure this program is located in your C&C 2 folder, the game is not running, and that no files are write "
    "protected.";

// The run's elevation and the system's guard, as the save asks them.
bool elevatedRun = false;
bool guardGiven = true;
int guardAsked = 0;
const MemoryFileSystem* guardedFiles = nullptr;
std::size_t looksBeforeGuard = 0;

bool playedElevation() { return elevatedRun; }
bool playedGuard()
{
    ++guardAsked;
    looksBeforeGuard = guardedFiles->looks.size();
    return guardGiven;
}

class SizeSave : public testing::Test {
protected:
    MemoryFileSystem files;
    TIniFile settings{Settings, files};
    const SavePorts ports{files, Store, Places, playedElevation, playedGuard};

    void SetUp() override
    {
        elevatedRun = false;
        guardGiven = true;
        guardAsked = 0;
        guardedFiles = &files;
        files.files[Settings] = "[Video]\r\nScreenWidth=640\r\nScreenHeight=480\r\n";
        files.files[FolderFile] = Shipped;
    }

    SaveResult save() { return saveSize(settings, Chosen, ports); }
};

TEST_F(SizeSave, RendererFilesAreSavedBeforeTheSettingsFile)
{
    files.files[ProcessFile] = "SupportedResolutions = 800x600\r\n";
    const SaveResult result = save();
    EXPECT_TRUE(result.saved());
    EXPECT_EQ(files.written, (std::vector<std::string>{FolderFile, ProcessFile, Settings}));
    EXPECT_EQ(files.files[Settings], "[Video]\r\nScreenWidth=1280\r\nScreenHeight=1024\r\n");
    EXPECT_EQ(files.files[FolderFile], "SupportedResolutions = 640x480, 800x600, 1280x1024\r\n");
    EXPECT_EQ(guardAsked, 0) << "a run that is not elevated asked for the guard";
}

TEST_F(SizeSave, ElevatedRunAsksForTheGuardBeforeAnythingIsRead)
{
    elevatedRun = true;
    EXPECT_TRUE(save().saved());
    EXPECT_EQ(guardAsked, 1);
    EXPECT_EQ(looksBeforeGuard, 0U) << "read " << files.looks.front() << " before the guard";

    guardGiven = false;
    files.looks.clear();
    const auto before = files.files;
    const SaveResult result = save();
    EXPECT_EQ(result.stop, SaveStop::JunctionsUnguarded);
    EXPECT_TRUE(files.looks.empty()) << "read " << files.looks.front() << " without the guard";
    EXPECT_EQ(files.files, before);
    EXPECT_EQ(saveFailedText(result), Advice +
                                          "\r\n\r\nWindows could not guard this elevated run against junctions, so "
                                          "nothing was saved. Run it without elevation.");
}

// Each way a save stops before it writes anything, and the box that says so.
struct StopCase {
    const char* name;
    std::function<void(MemoryFileSystem&)> lay;
    SaveStop stop;
    std::string box;  // after the advice
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopsBeforeWriting : public SizeSave, public testing::WithParamInterface<StopCase> {};

TEST_P(StopsBeforeWriting, NothingIsWrittenAndTheBoxSaysWhy)
{
    GetParam().lay(files);
    const auto before = files.files;
    const SaveResult result = save();
    EXPECT_EQ(result.stop, GetParam().stop);
    EXPECT_EQ(files.written, std::vector<std::string>());
    EXPECT_EQ(files.files, before);
    EXPECT_EQ(saveFailedText(result), Advice + GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StopsBeforeWriting,
    testing::Values(
        // Read before any renderer file is written, which it would leave
        // allowing a size that the game is never set to.
        StopCase{"settings_unreadable", [](MemoryFileSystem& files) { files.readFails.insert(Settings); },
                 SaveStop::FileUnreadable, "\r\n\r\nThis file could not be read, so nothing was saved:\r\n" + Settings},
        StopCase{"settings_held", [](MemoryFileSystem& files) { files.unreadable.insert(Settings); },
                 SaveStop::FileUnreadable, "\r\n\r\nThis file could not be read, so nothing was saved:\r\n" + Settings},
        StopCase{"users_list_held", [](MemoryFileSystem& files) { files.unreadable.insert(Places.userFile); },
                 SaveStop::FileUnreadable,
                 "\r\n\r\nThis file could not be read, so nothing was saved:\r\n" + Places.userFile},
        StopCase{"folder_where_the_folders_file_must_be",
                 [](MemoryFileSystem& files) {
                     files.files.erase(FolderFile);
                     files.folders.insert(FolderFile);
                     files.files[Game + "\\ddraw.dll"] = standInLibrary();
                 },
                 SaveStop::FolderInFilesPlace,
                 "\r\n\r\nA folder stands where this file must be saved, so nothing was saved:\r\n" + FolderFile},
        StopCase{"folder_unlisted", [](MemoryFileSystem& files) { files.unlistable.insert(Game); },
                 SaveStop::FolderUnlistable,
                 "\r\n\r\nThis folder could not be listed, so nothing was saved:\r\n" + Game},
        StopCase{"renderer_file_refused",
                 [](MemoryFileSystem& files) {
                     files.beforeSave = [](const std::string&) { throw SettingsError("refused"); };
                 },
                 SaveStop::Failed, ""}),
    [](const testing::TestParamInfo<StopCase>& c) { return c.param.name; });

// Stops at the settings file's own save, after a renderer file was saved:
// the box says that this one stays saved (the renderer merely allows one
// more size), or only what to check.
struct AtItsOwnSaveCase {
    const char* name;
    std::function<void(MemoryFileSystem&)> atSettings;
    SaveStop stop;
    std::string box;  // after the advice
};

void PrintTo(const AtItsOwnSaveCase& c, std::ostream* out) { *out << c.name; }

class SettingsFileFailsAtItsOwnSave : public SizeSave, public testing::WithParamInterface<AtItsOwnSaveCase> {};

TEST_P(SettingsFileFailsAtItsOwnSave, RendererFileStaysSavedAndTheBoxSaysSo)
{
    files.beforeSave = [this](const std::string& path) {
        if (path == Settings) {
            GetParam().atSettings(files);
        }
    };
    const SaveResult result = save();
    EXPECT_EQ(result.stop, GetParam().stop);
    EXPECT_EQ(files.written, std::vector<std::string>{FolderFile});
    EXPECT_EQ(files.files[FolderFile], "SupportedResolutions = 640x480, 800x600, 1280x1024\r\n");
    EXPECT_EQ(saveFailedText(result), Advice + GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFileFailsAtItsOwnSave,
    testing::Values(
        AtItsOwnSaveCase{"unreadable", [](MemoryFileSystem& files) { files.readFails.insert(Settings); },
                         SaveStop::FileUnreadable,
                         "\r\n\r\nThis file could not be read, so it was not saved:\r\n" + Settings},
        AtItsOwnSaveCase{"a_folder",
                         [](MemoryFileSystem& files) {
                             files.files.erase(Settings);
                             files.folders.insert(Settings);
                         },
                         SaveStop::FolderInFilesPlace,
                         "\r\n\r\nA folder stands where this file must be saved, so it was not saved:\r\n" +
                             Settings},
        AtItsOwnSaveCase{"read_only", [](MemoryFileSystem&) { throw SettingsError("read-only"); }, SaveStop::Failed,
                         ""},
        AtItsOwnSaveCase{"memory", [](MemoryFileSystem&) { throw std::bad_alloc(); }, SaveStop::Failed, ""}),
    [](const testing::TestParamInfo<AtItsOwnSaveCase>& c) { return c.param.name; });

// A renderer file that fails after another was saved: the one saved is put
// back, or named where it cannot be, with any temporary file left.
TEST_F(SizeSave, WhatCouldNotBePutBackIsNamed)
{
    files.files[ProcessFile] = "SupportedResolutions = 800x600\r\n";
    int folderFileSaves = 0;
    files.beforeSave = [&](const std::string& path) {
        if (path == FolderFile && ++folderFileSaves == 2) {
            throw SettingsError("held");  // putting it back
        }
        if (path == ProcessFile) {
            throw TemporaryFileLeft("cannot write", Game + "\\DDrawCompat-game.ini.new");
        }
    };
    const SaveResult result = save();
    EXPECT_EQ(result.stop, SaveStop::LeftBehind);
    EXPECT_EQ(files.written, std::vector<std::string>{FolderFile});
    EXPECT_EQ(saveFailedText(result), Advice +
                                          "\r\n\r\nThis file was changed and could not be put back as it was:\r\n" +
                                          FolderFile +
                                          "\r\n\r\nA temporary file could not be removed; you may delete it:\r\n" +
                                          Game + "\\DDrawCompat-game.ini.new");
}

// Each save has a wait of its own for other programs' holds: one that gave
// up waiting (to put files back at once) leaves none spent for the next.
TEST_F(SizeSave, EachSaveWaitsOutHoldsAnew)
{
    files.stopWaiting();
    files.heldBriefly.insert(Places.userFile);
    EXPECT_TRUE(save().saved());
    EXPECT_EQ(files.files[FolderFile], "SupportedResolutions = 640x480, 800x600, 1280x1024\r\n");
}

// A renderer file that cannot be read at its own save, after another was
// saved that cannot be put back: that one stays saved, and both are named.
TEST_F(SizeSave, FileThatCannotBeReadAtItsSaveIsNamedWithWhatStaysSaved)
{
    files.files[ProcessFile] = "SupportedResolutions = 800x600\r\n";
    int folderFileSaves = 0;
    files.beforeSave = [&](const std::string& path) {
        if (path == FolderFile && ++folderFileSaves == 2) {
            throw SettingsError("held");  // putting it back
        }
        if (path == ProcessFile) {
            files.readFails.insert(path);
        }
    };
    const SaveResult result = save();
    EXPECT_EQ(result.stop, SaveStop::FileUnreadable);
    EXPECT_EQ(saveFailedText(result), Advice + "\r\n\r\nThis file could not be read, so it was not saved:\r\n" +
                                          ProcessFile +
                                          "\r\n\r\nThis file was changed and could not be put back as it was:\r\n" +
                                          FolderFile);
}

// A folder that cannot be listed, where DDrawCompat.ini and ddraw.dll, looked
// for by name, show no renderer: an install without it (a CD or EA app
// one), which the save sets as it always did.
TEST_F(SizeSave, FolderThatCannotBeListedWithoutTheRendererIsSaved)
{
    files.files.erase(FolderFile);
    files.unlistable.insert(Game);
    const SaveResult result = save();
    EXPECT_TRUE(result.saved());
    EXPECT_EQ(files.written, std::vector<std::string>{Settings});
    EXPECT_EQ(saveTipText(previewSave(settings, Chosen, ports)), "Writes " + Settings);
}

// The tip, read as things are now; a hold now counts as one that a save
// waits out, and the file is named among those it changes.
struct TipCase {
    const char* name;
    std::function<void(MemoryFileSystem&)> lay;
    std::string tip;
};

void PrintTo(const TipCase& c, std::ostream* out) { *out << c.name; }

class Tip : public SizeSave, public testing::WithParamInterface<TipCase> {};

TEST_P(Tip, SaysWhatASaveWritesAndWhatWouldStopIt)
{
    GetParam().lay(files);
    EXPECT_EQ(saveTipText(previewSave(settings, Chosen, ports)), GetParam().tip);
    EXPECT_EQ(files.written, std::vector<std::string>());
}

const std::string Writes = "Writes " + Settings + "\r\nand lets the game's renderer use that size:\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, Tip,
    testing::Values(
        TipCase{"renderer_file", [](MemoryFileSystem&) {}, Writes + FolderFile},
        TipCase{"no_renderer", [](MemoryFileSystem& files) { files.files.erase(FolderFile); }, "Writes " + Settings},
        TipCase{"size_listed_already",
                [](MemoryFileSystem& files) { files.files[FolderFile] = "SupportedResolutions = 1280x1024\r\n"; },
                "Writes " + Settings},
        TipCase{"file_held_now",
                [](MemoryFileSystem& files) {
                    files.files[ProcessFile] = "SupportedResolutions = 1280x1024\r\n";
                    files.unreadable.insert(ProcessFile);
                },
                Writes + FolderFile + "\r\n" + ProcessFile},
        TipCase{"file_unreadable", [](MemoryFileSystem& files) { files.readFails.insert(Places.machineFile); },
                "Writes " + Settings + "\r\nbut not while this file cannot be read:\r\n" + Places.machineFile},
        TipCase{"folder_in_the_files_place",
                [](MemoryFileSystem& files) {
                    files.files.erase(FolderFile);
                    files.folders.insert(FolderFile);
                    files.files[Game + "\\ddraw.dll"] = standInLibrary();
                },
                "Writes " + Settings + "\r\nbut not while a folder stands where this file must be saved:\r\n" +
                    FolderFile},
        TipCase{"folder_unlisted", [](MemoryFileSystem& files) { files.unlistable.insert(Game); },
                "Writes " + Settings + "\r\nbut not while this folder cannot be listed:\r\n" + Game}),
    [](const testing::TestParamInfo<TipCase>& c) { return c.param.name; });

// Under Program Files: the game's own copy, where it has one, else the
// original, and the copy where Windows refuses.
TEST(SaveTip, NamesTheGamesOwnCopy)
{
    const std::string protectedGame = "C:\\Program Files (x86)\\TS";
    const std::string copy = Store.root + "\\Program Files (x86)\\TS\\SUN.INI";
    MemoryFileSystem files;
    files.files[protectedGame + "\\SUN.INI"] = "[Video]\r\n";
    const TIniFile settings(protectedGame + "\\SUN.INI", files, copy);
    const SavePorts ports{files, Store, Places, playedElevation, playedGuard};
    EXPECT_EQ(saveTipText(previewSave(settings, Chosen, ports)),
              "Writes " + protectedGame +
                  "\\SUN.INI\r\nIf Windows refuses, it writes your own copy instead, which the game then reads:\r\n" +
                  copy);
    files.files[copy] = "[Video]\r\n";
    EXPECT_EQ(saveTipText(previewSave(settings, Chosen, ports)),
              "Writes your own copy, the one the game reads:\r\n" + copy);
}

}  // namespace
