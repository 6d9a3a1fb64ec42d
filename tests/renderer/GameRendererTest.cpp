// Which of the renderer's files a save changes, and how, in a game folder
// held in memory; the files' own bytes are RendererListTest's.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>

#include "files/SettingsError.h"
#include "renderer/GameRenderer.h"
#include "tests/files/MemoryFileSystem.h"
#include "tests/renderer/RendererMachine.h"

namespace {

constexpr TResolution Chosen{1280, 1024};
const std::string Shipped = "[DDrawCompat]\r\nSupportedResolutions = 640x480, 800x600   # as shipped\r\n";
const std::string ShippedWithChosen =
    "[DDrawCompat]\r\nSupportedResolutions = 640x480, 800x600, 1280x1024   # as shipped\r\n";
const std::string AddedLine = "SupportedResolutions = native, 640x480, 800x600, 1024x768, 1280x1024\r\n";

class GameRendererTest : public testing::Test {
protected:
    MemoryFileSystem files;
    const std::string game = "C:\\Games\\TS";

    void SetUp() override { files.files[game + "\\SUN.INI"] = "[Video]\r\n"; }
    std::string& file(const std::string& name) { return files.files[game + "\\" + name]; }
    std::optional<GameRenderer> renderer() { return GameRenderer::in(game, files, Store, Places, ReadAs::InSave); }
};

TEST_F(GameRendererTest, FolderWithoutTheRendererIsLeftAlone)
{
    files.files[game + "\\ddraw.dll"] = "another renderer";
    // Named for no process: not files the renderer reads.
    file("DDrawCompat-.ini") = "SupportedResolutions = 640x480\n";
    file("DDrawCompatOverlay-.ini") = "SupportedResolutions = 640x480\n";
    EXPECT_FALSE(renderer().has_value());
}

TEST_F(GameRendererTest, SteamReleasesFileGetsTheSize)
{
    file("DDrawCompat.ini") = Shipped;
    auto found = renderer();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->plan(Chosen).filesToChange(), std::vector<std::string>{game + "\\DDrawCompat.ini"});
    // It says whether it wrote, for the box that tells what a later failure
    // left saved: here the one file, which needs no record to be put back.
    EXPECT_TRUE(allowIn(found, Chosen));
    EXPECT_EQ(file("DDrawCompat.ini"), ShippedWithChosen);
    EXPECT_EQ(files.saves, 1);
    // A size listed already: no file is written.
    EXPECT_FALSE(allowIn(found, {800, 600}));
    EXPECT_TRUE(found->plan({800, 600}).filesToChange().empty());
    EXPECT_EQ(files.saves, 1);
}

TEST_F(GameRendererTest, EveryFileThatSetsAListGetsTheSize)
{
    file("ddrawcompat.ini") = "CpuAffinity = 1\r\n";  // sets no list: the user's applies
    file("DDrawCompat-game.ini") = "SupportedResolutions = 800x600\n";
    file("DDrawCompatOverlay-game.ini") = "SupportedResolutions = default\n";
    file("DDrawCompat-other.ini") = "CpuAffinity = 2\n";  // takes the folder's
    files.files[Places.userFile] = "SupportedResolutions = 1600x1200\r\n";
    files.files[Places.machineFile] = "SupportedResolutions = 1280x1024\r\n";  // the user's wins
    allowIn(renderer(), Chosen);
    EXPECT_EQ(file("ddrawcompat.ini"), "CpuAffinity = 1\r\nSupportedResolutions = 1600x1200, 1280x1024\r\n");
    EXPECT_EQ(file("DDrawCompat-game.ini"), "SupportedResolutions = 800x600, 1280x1024\n");
    EXPECT_EQ(file("DDrawCompatOverlay-game.ini"),
              "SupportedResolutions = native, 640x480, 800x600, 1024x768, 1280x1024\n");
    EXPECT_EQ(file("DDrawCompat-other.ini"), "CpuAffinity = 2\n");
    EXPECT_EQ(files.files[Places.userFile], "SupportedResolutions = 1600x1200\r\n");
    EXPECT_FALSE(files.files.contains(game + "\\DDrawCompat.ini")) << "a second folder file was made";
}

// Under 0.5 the process file's line is void and the game gets the folder's
// list; under 0.6 it applies: each reading must find the size.
TEST_F(GameRendererTest, ProcessFileThatTheReadingsTakeApartGetsALineOfItsOwn)
{
    file("DDrawCompat.ini") = "SupportedResolutions = 640x480, 800x600\r\n";
    file("DDrawCompat-game.ini") = "SupportedResolutions = 1024x768,\r\n";
    auto found = renderer();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->plan(Chosen).filesToChange(),
              (std::vector<std::string>{game + "\\DDrawCompat.ini", game + "\\DDrawCompat-game.ini"}));
    allowIn(found, Chosen);
    EXPECT_EQ(file("DDrawCompat.ini"), "SupportedResolutions = 640x480, 800x600, 1280x1024\r\n");
    EXPECT_EQ(file("DDrawCompat-game.ini"), "SupportedResolutions = 1024x768,\r\n"
                                            "SupportedResolutions = 640x480, 800x600, 1024x768, 1280x1024\r\n");
}

// An overlay's file comes after its process's file, or after the folder's
// where the process has none; each gets what came before it in that order.
TEST_F(GameRendererTest, OverlayFileGetsWhatItsProcessHadBeforeIt)
{
    file("DDrawCompat.ini") = "SupportedResolutions = 640x480\n";
    file("DDrawCompat-Game.ini") = "SupportedResolutions = 800x600\n";
    file("DDrawCompatOverlay-game.ini") = "SupportedResolutions = none\n";
    file("DDrawCompatOverlay-solo.ini") = "SupportedResolutions = none\n";
    allowIn(renderer(), Chosen);
    EXPECT_EQ(file("DDrawCompat-Game.ini"), "SupportedResolutions = 800x600, 1280x1024\n");
    EXPECT_EQ(file("DDrawCompatOverlay-game.ini"),
              "SupportedResolutions = none\nSupportedResolutions = 800x600, 1280x1024\n");
    EXPECT_EQ(file("DDrawCompatOverlay-solo.ini"),
              "SupportedResolutions = none\nSupportedResolutions = 640x480, 1280x1024\n");
}

// The user's list is void under 0.5, which keeps the default, and gives
// 1600x1200 under 0.6.
TEST_F(GameRendererTest, FoldersFileWithoutAListGetsWhatEitherReadingHad)
{
    files.files[Places.userFile] = "SupportedResolutions = 1600x1200, none\r\n";
    file("DDrawCompat.ini") = "\xEF\xBB\xBFSupportedResolutions = 1280x1024\r\n";  // its name unknown
    allowIn(renderer(), Chosen);
    EXPECT_EQ(file("DDrawCompat.ini"), "\xEF\xBB\xBFSupportedResolutions = 1280x1024\r\n"
                                       "SupportedResolutions = native, 640x480, 800x600, 1024x768, 1600x1200, "
                                       "1280x1024\r\n");
}

// Where the library alone tells whether the folder holds the renderer, a
// save that cannot read it stops: going on would give SUN.INI a size the
// renderer refuses; the tip, which reads it as it is now, names it too. A
// hold that ends within the save's wait is waited out.
TEST_F(GameRendererTest, LibraryThatCannotBeReadStopsTheSave)
{
    files.files[game + "\\ddraw.dll"] = standInLibrary();
    files.unreadable.insert(game + "\\ddraw.dll");
    for (const ReadAs readAs : {ReadAs::Now, ReadAs::InSave}) {
        try {
            (void)GameRenderer::in(game, files, Store, Places, readAs);
            ADD_FAILURE() << "went on as if the folder had no renderer";
        } catch (const UnreadableFile& error) {
            EXPECT_EQ(error.path(), game + "\\ddraw.dll");
        }
    }
    files.unreadable.clear();
    files.heldBriefly.insert(game + "\\ddraw.dll");
    EXPECT_TRUE(GameRenderer::in(game, files, Store, Places, ReadAs::InSave).has_value());
}

// A folder named ddraw.dll is no library: the renderer is not there, as for
// the game, which loads none from it.
TEST_F(GameRendererTest, LibraryThatIsNoFileAtAllIsNoRenderer)
{
    files.folders.insert(game + "\\ddraw.dll");
    EXPECT_FALSE(GameRenderer::in(game, files, Store, Places, ReadAs::Now).has_value());
    EXPECT_FALSE(GameRenderer::in(game, files, Store, Places, ReadAs::InSave).has_value());
}

TEST_F(GameRendererTest, LibraryAloneGetsTheFoldersFileMade)
{
    files.files[game + "\\ddraw.dll"] = standInLibrary();
    allowIn(renderer(), Chosen);
    EXPECT_EQ(file("DDrawCompat.ini"), AddedLine);
    // Where the user's list has the size, a process gets it without a line.
    files.files.erase(game + "\\DDrawCompat.ini");
    files.files[Places.userFile] = "SupportedResolutions = 1280x1024";
    allowIn(renderer(), Chosen);
    EXPECT_FALSE(files.files.contains(game + "\\DDrawCompat.ini"));
}

// The first reads go through; then, at its own save, after the folder's
// file has been saved, the process's file can no longer be read: the save
// stops, names it, and puts the folder's file back as it was.
TEST_F(GameRendererTest, FileThatCannotBeSavedLeavesEveryFileAsItWas)
{
    const std::string processFile = game + "\\DDrawCompat-game.ini";
    const std::array<std::pair<const char*, std::set<std::string> MemoryFileSystem::*>, 3> failures{{
        {"held", &MemoryFileSystem::unreadable},
        {"unreadable", &MemoryFileSystem::readFails},
        {"a folder", &MemoryFileSystem::folders},
    }};
    for (const auto& [name, kind] : failures) {
        SCOPED_TRACE(name);
        MemoryFileSystem machine;
        machine.files[game + "\\DDrawCompat.ini"] = Shipped;
        machine.files[processFile] = "SupportedResolutions = 800x600\n";
        std::optional<GameRenderer> found = GameRenderer::in(game, machine, Store, Places, ReadAs::InSave);
        ASSERT_TRUE(found.has_value());
        machine.beforeSave = [&, kind = kind](const std::string& path) {
            if (path == processFile) {
                (machine.*kind).insert(path);
            }
        };
        try {
            allowIn(found, Chosen);
            ADD_FAILURE() << "saved a file it could not read";
        } catch (const UnreadableFile& error) {
            EXPECT_EQ(error.path(), processFile);
        }
        EXPECT_EQ(machine.saves, 2) << "the folder's file saved, then put back";
        EXPECT_EQ(machine.files[game + "\\DDrawCompat.ini"], Shipped);
    }
}

// The folder's own file, where a folder stands in its place: the renderer
// skips it, so the reads take it for none; where it would then get a line,
// the plan, the tip's or the save's, stops at it and names it, and the
// folder is not replaced; so does the file's own save, where the folder
// came after the plan.
TEST_F(GameRendererTest, FolderInTheFoldersFilePlaceIsNotReplaced)
{
    files.files[game + "\\ddraw.dll"] = standInLibrary();
    file("DDrawCompat-game.ini") = "SupportedResolutions = 800x600\n";
    const RendererPlan before = renderer()->plan(Chosen);
    files.folders.insert(game + "\\DDrawCompat.ini");
    for (const ReadAs readAs : {ReadAs::Now, ReadAs::InSave}) {
        const auto found = GameRenderer::in(game, files, Store, Places, readAs);
        ASSERT_TRUE(found.has_value());
        try {
            (void)found->plan(Chosen);
            ADD_FAILURE() << "planned to save over a folder";
        } catch (const UnreadableFile& error) {
            EXPECT_EQ(error.path(), game + "\\DDrawCompat.ini");
        }
    }
    try {
        renderer()->allow(before);
        FAIL() << "saved over a folder";
    } catch (const UnreadableFile& error) {
        EXPECT_EQ(error.path(), game + "\\DDrawCompat.ini");
    }
    EXPECT_EQ(files.saves, 0);
    EXPECT_FALSE(files.files.contains(game + "\\DDrawCompat.ini"));
    auto found = renderer();
    // Where the user's list has the size, it needs no line: the save goes on.
    files.files[Places.userFile] = "SupportedResolutions = 1280x1024\r\n";
    EXPECT_EQ(found->plan(Chosen).filesToChange(), std::vector<std::string>{game + "\\DDrawCompat-game.ini"});
    allowIn(found, Chosen);
    EXPECT_EQ(file("DDrawCompat-game.ini"), "SupportedResolutions = 800x600, 1280x1024\n");
    EXPECT_FALSE(files.files.contains(game + "\\DDrawCompat.ini"));
}

// A folder that cannot be listed may hold a process's own file: it is never
// taken for an empty one, for the tip nor for a save, and the save stops
// before it writes anything. A copies' folder that is not there is empty.
TEST_F(GameRendererTest, FolderThatCannotBeListedStopsTheSave)
{
    const std::string protectedGame = "C:\\Program Files (x86)\\TS";
    const std::string copies = "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\TS";
    for (const std::string& unlisted : {protectedGame, copies}) {
        SCOPED_TRACE(unlisted);
        MemoryFileSystem machine;
        machine.files[protectedGame + "\\DDrawCompat.ini"] = Shipped;
        machine.files[copies + "\\DDrawCompat-game.ini"] = "SupportedResolutions = 1024x768\n";
        const auto before = machine.files;
        machine.unlistable.insert(unlisted);
        for (const ReadAs readAs : {ReadAs::Now, ReadAs::InSave}) {
            try {
                (void)GameRenderer::in(protectedGame, machine, Store, Places, readAs);
                ADD_FAILURE() << "took the folder for an empty one";
            } catch (const UnlistableFolder& error) {
                EXPECT_EQ(error.path(), unlisted);
            }
        }
        EXPECT_EQ(machine.files, before);
    }
    MemoryFileSystem machine;
    machine.files[protectedGame + "\\DDrawCompat.ini"] = Shipped;
    EXPECT_TRUE(GameRenderer::in(protectedGame, machine, Store, Places, ReadAs::InSave).has_value());
}

// Where the folder cannot be listed, DDrawCompat.ini and ddraw.dll are
// looked for by name, through the game's copies: either shows the renderer,
// or a library that cannot be read may, and the save stops, naming the
// folder; neither, and there is none (an install without it).
TEST_F(GameRendererTest, FolderThatCannotBeListedIsLookedIntoByName)
{
    const std::string copies = "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\TS";
    const std::string protectedGame = "C:\\Program Files (x86)\\TS";
    struct Case {
        const char* name;
        std::string path;  // what shows the renderer, or may; empty for nothing
        bool library;
        bool unreadable = false;  // and it cannot be read: whether the renderer is there is not known
    };
    for (const Case& c : {Case{"nothing", "", false}, Case{"library", protectedGame + "\\ddraw.dll", true},
                          Case{"unreadable_library", protectedGame + "\\ddraw.dll", true, true},
                          Case{"folders_file", protectedGame + "\\DDrawCompat.ini", false},
                          Case{"folders_file_copy", copies + "\\DDrawCompat.ini", false}}) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem machine;
        machine.unlistable.insert(protectedGame);
        machine.files[protectedGame + "\\DDrawCompat-game.ini"] = "SupportedResolutions = 1024x768\n";  // unseen
        if (!c.path.empty()) {
            machine.files[c.path] = c.library ? standInLibrary() : Shipped;
        }
        if (c.unreadable) {
            machine.readFails.insert(c.path);
        }
        for (const ReadAs readAs : {ReadAs::Now, ReadAs::InSave}) {
            if (c.path.empty()) {
                EXPECT_FALSE(GameRenderer::in(protectedGame, machine, Store, Places, readAs).has_value());
                continue;
            }
            try {
                (void)GameRenderer::in(protectedGame, machine, Store, Places, readAs);
                ADD_FAILURE() << "took the folder for one without the renderer";
            } catch (const UnlistableFolder& error) {
                EXPECT_EQ(error.path(), protectedGame);
            }
        }
    }
}

// What the tip names: a file that another program holds now may need the
// size, and a save waits the hold out, so it is named with those that do.
// One that cannot be read otherwise stops a save, and the tip's plan too.
TEST_F(GameRendererTest, FileHeldNowIsNamedAmongThoseToChange)
{
    file("DDrawCompat.ini") = "SupportedResolutions = 1280x1024\r\n";
    file("DDrawCompat-game.ini") = "SupportedResolutions = 1280x1024\r\n";
    auto found = GameRenderer::in(game, files, Store, Places, ReadAs::Now);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->plan(Chosen).filesToChange().empty()) << "both list the size";
    files.unreadable.insert(game + "\\DDrawCompat-game.ini");
    EXPECT_EQ(found->plan(Chosen).filesToChange(), std::vector<std::string>{game + "\\DDrawCompat-game.ini"});
    files.unreadable.clear();
    files.readFails.insert(game + "\\DDrawCompat-game.ini");
    try {
        (void)found->plan(Chosen);
        ADD_FAILURE() << "took a file it may not read for an empty one";
    } catch (const UnreadableFile& error) {
        EXPECT_EQ(error.path(), game + "\\DDrawCompat-game.ini");
    }
}

// The tip's plan took files it could not read for empty ones: a save that
// carried it out could write a line without their sizes. It writes nothing.
TEST_F(GameRendererTest, PlanOfTheTipsIsNotCarriedOut)
{
    file("DDrawCompat.ini") = Shipped;
    auto found = GameRenderer::in(game, files, Store, Places, ReadAs::Now);
    ASSERT_TRUE(found.has_value());
    const RendererPlan tip = found->plan(Chosen);
    ASSERT_EQ(tip.filesToChange(), std::vector<std::string>{game + "\\DDrawCompat.ini"});
    EXPECT_THROW(found->allow(tip), SettingsError);
    EXPECT_EQ(files.saves, 0);
    EXPECT_EQ(file("DDrawCompat.ini"), Shipped);
}

// A plan is a value: making one only reads, so plans of two sizes each
// answer for their own size, whichever was made last, a plan made again
// answers as the first did, and a save carries out the plan it is given.
TEST_F(GameRendererTest, PlansOfTwoSizesAreIndependentOfEachOther)
{
    file("DDrawCompat.ini") = Shipped;                                     // 640x480, 800x600
    file("DDrawCompat-game.ini") = "SupportedResolutions = 1280x1024\n";  // after the folder's
    const std::string folderFile = game + "\\DDrawCompat.ini";
    const std::string processFile = game + "\\DDrawCompat-game.ini";
    const std::optional<GameRenderer> found = renderer();
    ASSERT_TRUE(found.has_value());
    const RendererPlan chosen = found->plan(Chosen);
    const RendererPlan other = found->plan({1024, 768});
    const RendererPlan listed = found->plan({800, 600});
    EXPECT_EQ(chosen.filesToChange(), std::vector<std::string>{folderFile});
    EXPECT_EQ(other.filesToChange(), (std::vector<std::string>{folderFile, processFile}));
    EXPECT_EQ(listed.filesToChange(), std::vector<std::string>{processFile});
    EXPECT_EQ(found->plan(Chosen).filesToChange(), chosen.filesToChange());
    EXPECT_EQ(files.saves, 0) << "a plan wrote";
    EXPECT_TRUE(found->allow(chosen));
    EXPECT_EQ(file("DDrawCompat.ini"), ShippedWithChosen);
    EXPECT_EQ(file("DDrawCompat-game.ini"), "SupportedResolutions = 1280x1024\n");
    EXPECT_EQ(files.saves, 1);
}

// A file that another program writes after the plan was made: the save
// edits what the file holds then, and keeps what that program wrote.
TEST_F(GameRendererTest, FileWrittenAfterThePlanIsEditedAsItIsThen)
{
    file("DDrawCompat.ini") = Shipped;
    const std::optional<GameRenderer> found = renderer();
    ASSERT_TRUE(found.has_value());
    const RendererPlan plan = found->plan(Chosen);
    file("DDrawCompat.ini") = "; edited\r\nSupportedResolutions = 1600x1200\r\n";
    EXPECT_TRUE(found->allow(plan));
    EXPECT_EQ(file("DDrawCompat.ini"), "; edited\r\nSupportedResolutions = 1600x1200, 1280x1024\r\n");
}

// The user's list, held by another program as the save begins: once the
// hold is waited out, the folder's new line keeps all the user's sizes.
TEST_F(GameRendererTest, FileHeldWhenTheSaveBeginsIsWaitedForAndItsListKept)
{
    files.files[Places.userFile] = "SupportedResolutions = 640x480, 1600x1200\r\n";
    file("DDrawCompat.ini") = "CpuAffinity = 1\r\n";  // sets no list: the user's applies
    files.heldBriefly.insert(Places.userFile);
    allowIn(renderer(), Chosen);
    EXPECT_EQ(file("DDrawCompat.ini"), "CpuAffinity = 1\r\nSupportedResolutions = 640x480, 1600x1200, 1280x1024\r\n");
}

// A file that decides what the save writes, at each place of the chain. The
// game lies under Program Files, where it reads its own copies of files
// that have them.
struct UnreadableCase {
    const char* name;
    std::string path;
    bool machineCopy = false;  // the game has a copy of the machine's file
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

const std::string ProtectedGame = "C:\\Program Files (x86)\\TS";
const std::string Copies = "C:\\Users\\Ann\\AppData\\Local\\VirtualStore";

class UnreadableWhenTheSaveBegins : public testing::TestWithParam<UnreadableCase> {
protected:
    // Every file of the chain, there and to be read.
    static void lay(MemoryFileSystem& files)
    {
        files.files[Places.machineFile] = "SupportedResolutions = 800x600\r\n";
        if (GetParam().machineCopy) {
            files.files[Copies + "\\ProgramData\\DDrawCompat\\DDrawCompat.ini"] = "SupportedResolutions = 1024x768\r\n";
        }
        files.files[Places.userFile] = "SupportedResolutions = 640x480, 1600x1200\r\n";
        files.files[ProtectedGame + "\\DDrawCompat.ini"] = "CpuAffinity = 1\r\n";
        files.files[Copies + "\\Program Files (x86)\\TS\\DDrawCompat.ini"] = "CpuAffinity = 2\r\n";
        files.files[ProtectedGame + "\\DDrawCompat-game.ini"] = "SupportedResolutions = 800x600\n";
        files.files[Copies + "\\Program Files (x86)\\TS\\DDrawCompatOverlay-game.ini"] = "SupportedResolutions = none\n";
    }

    static void allow(MemoryFileSystem& files)
    {
        std::optional<GameRenderer> found = GameRenderer::in(ProtectedGame, files, Store, Places, ReadAs::InSave);
        ASSERT_TRUE(found.has_value());
        allowIn(found, Chosen);
    }
};

// Held past the save's wait, or unreadable otherwise (this account may not
// read it, say): it stops the save before it writes anything. Taken for an
// empty file, it would cost the game sizes it had; a game run as
// administrator may read what this account may not.
TEST_P(UnreadableWhenTheSaveBegins, HeldOrOtherwiseUnreadableStopsTheSaveBeforeAnythingIsWritten)
{
    for (std::set<std::string> MemoryFileSystem::*kind : {&MemoryFileSystem::unreadable, &MemoryFileSystem::readFails}) {
        MemoryFileSystem files;
        lay(files);
        (files.*kind).insert(GetParam().path);
        const auto before = files.files;
        try {
            allow(files);
            ADD_FAILURE() << "saved with a file it could not read";
        } catch (const UnreadableFile& error) {
            EXPECT_EQ(error.path(), GetParam().path);
        }
        EXPECT_EQ(files.saves, 0);
        EXPECT_EQ(files.files, before);
    }
}

// A folder where the file would be: the renderer finds no file to open and
// reads on, so the save goes on as if the file were not there, and writes
// what it writes then.
TEST_P(UnreadableWhenTheSaveBegins, NotAFileCountsAsNotThere)
{
    MemoryFileSystem absent;
    lay(absent);
    absent.files.erase(GetParam().path);
    allow(absent);
    ASSERT_GT(absent.saves, 0);

    MemoryFileSystem files;
    lay(files);
    files.files.erase(GetParam().path);
    files.folders.insert(GetParam().path);
    allow(files);
    EXPECT_EQ(files.files, absent.files);
    EXPECT_TRUE(files.folders.contains(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(
    EachPlaceOfAChain, UnreadableWhenTheSaveBegins,
    testing::Values(UnreadableCase{"machine", Places.machineFile},
                    UnreadableCase{"machine_copy", Copies + "\\ProgramData\\DDrawCompat\\DDrawCompat.ini", true},
                    UnreadableCase{"user", Places.userFile},
                    UnreadableCase{"folder_copy", Copies + "\\Program Files (x86)\\TS\\DDrawCompat.ini"},
                    UnreadableCase{"process", ProtectedGame + "\\DDrawCompat-game.ini"},
                    UnreadableCase{"overlay_copy", Copies + "\\Program Files (x86)\\TS\\DDrawCompatOverlay-game.ini"}),
    [](const testing::TestParamInfo<UnreadableCase>& c) { return c.param.name; });

TEST_F(GameRendererTest, ProtectedFolderIsEditedInTheGamesCopies)
{
    const std::string protectedGame = "C:\\Program Files (x86)\\TS";
    const std::string copies = "C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\TS";
    files.files[protectedGame + "\\DDrawCompat.ini"] = Shipped;
    files.files[copies + "\\DDrawCompat-game.ini"] = "SupportedResolutions = 800x600\n";  // only the copy
    files.denied.insert(protectedGame);
    auto found = GameRenderer::in(protectedGame, files, Store, Places, ReadAs::InSave);
    ASSERT_TRUE(found.has_value());
    allowIn(found, Chosen);
    EXPECT_EQ(files.files[protectedGame + "\\DDrawCompat.ini"], Shipped);
    EXPECT_EQ(files.files[copies + "\\DDrawCompat.ini"], ShippedWithChosen);
    EXPECT_EQ(files.files[copies + "\\DDrawCompat-game.ini"], "SupportedResolutions = 800x600, 1280x1024\n");
}

}  // namespace
