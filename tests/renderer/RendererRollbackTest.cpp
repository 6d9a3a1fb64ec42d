// A save of the renderer's files that fails part way, in a game folder held
// in memory: what it had written is put back at once, without waiting out
// any hold, and whatever it cannot put back is named for the player.
#include <gtest/gtest.h>

#include <map>
#include <new>

#include "files/SettingsError.h"
#include "renderer/GameRenderer.h"
#include "tests/files/MemoryFileSystem.h"
#include "tests/renderer/RendererMachine.h"

namespace {

constexpr TResolution Chosen{1280, 1024};
const std::string FolderList = "SupportedResolutions = 640x480, 800x600\r\n";
const std::string ProcessList = "SupportedResolutions = 1024x768\r\n";

class RendererRollback : public testing::Test {
protected:
    MemoryFileSystem files;
    const std::string game = "C:\\Games\\TS";
    const std::string folderFile = game + "\\DDrawCompat.ini";
    const std::string processFile = game + "\\DDrawCompat-game.ini";
    std::map<std::string, int> saves;          // tries, by path
    std::map<std::string, bool> waitedAtSave;  // whether the last try could wait

    void SetUp() override
    {
        files.files[game + "\\SUN.INI"] = "[Video]\r\n";
        files.files[folderFile] = FolderList;
        files.files[processFile] = ProcessList;
    }

    // Saves of `path` from its try `from` on fail, with `failure`.
    template <typename Failure>
    void failSaves(const std::string& path, int from, const Failure& failure)
    {
        const auto earlier = files.beforeSave;
        files.beforeSave = [=, this](const std::string& saved) {
            if (earlier) {
                earlier(saved);
            }
            if (saved == path && saves[saved] >= from) {
                throw failure;
            }
        };
    }

    void countSaves()
    {
        files.beforeSave = [this](const std::string& path) {
            ++saves[path];
            waitedAtSave[path] = files.waiting;
        };
    }

    // What allow() throws, as SaveLeftovers where it is one.
    struct Thrown {
        std::string message;
        bool leftovers = false;
        std::vector<std::string> notRestored;
        std::vector<std::string> temporaries;
        std::string unreadable;  // the file that could not be read at its own save
    };
    Thrown failedAllow()
    {
        std::optional<GameRenderer> renderer = GameRenderer::in(game, files, Store, Places, ReadAs::InSave);
        EXPECT_TRUE(renderer.has_value());
        try {
            allowIn(renderer, Chosen);
        } catch (const SaveLeftovers& error) {
            return {error.what(), true, error.notRestored(), error.temporaries(), error.unreadable()};
        } catch (const UnreadableFile& error) {
            return {error.what(), false, {}, {}, error.path()};
        } catch (const SettingsError& error) {
            return {error.what(), false, {}, {}, {}};
        }
        ADD_FAILURE() << "the save went through";
        return {};
    }
};

TEST_F(RendererRollback, FileSavedBeforeIsPutBackWithoutWaiting)
{
    countSaves();
    failSaves(processFile, 1, SettingsError(cannotWriteMessage(processFile)));
    const Thrown thrown = failedAllow();
    EXPECT_EQ(thrown.message, cannotWriteMessage(processFile));
    EXPECT_FALSE(thrown.leftovers);
    EXPECT_EQ(files.files[folderFile], FolderList);
    EXPECT_EQ(files.files[processFile], ProcessList);
    EXPECT_EQ(saves[folderFile], 2) << "saved, then put back";
    EXPECT_FALSE(waitedAtSave[folderFile]) << "putting back waited out a hold";
}

// A failure that is not the file system's, memory running out as a list is
// edited say, puts back what was saved all the same.
TEST_F(RendererRollback, FileSavedBeforeIsPutBackWhenMemoryRunsOut)
{
    countSaves();
    failSaves(processFile, 1, std::bad_alloc());
    failedAllow();
    EXPECT_EQ(files.files[folderFile], FolderList);
    EXPECT_EQ(saves[folderFile], 2) << "saved, then put back";
}

TEST_F(RendererRollback, FileThatCannotBePutBackIsNamed)
{
    countSaves();
    failSaves(processFile, 1, SettingsError(cannotWriteMessage(processFile)));
    failSaves(folderFile, 2, SettingsError(cannotWriteMessage(folderFile)));
    const Thrown thrown = failedAllow();
    EXPECT_EQ(thrown.message, cannotWriteMessage(processFile)) << "the failure that counts is the save's";
    EXPECT_TRUE(thrown.leftovers);
    EXPECT_EQ(thrown.notRestored, std::vector<std::string>{folderFile});
    EXPECT_TRUE(thrown.temporaries.empty());
}

TEST_F(RendererRollback, TemporaryFilesLeftAreNamedWhereverTheyWereLeft)
{
    const std::string saveTemporary = game + "\\~DDrawCompat-game.ini.7-1.tmp";
    const std::string undoTemporary = game + "\\~DDrawCompat.ini.7-2.tmp";
    countSaves();
    failSaves(processFile, 1, TemporaryFileLeft(cannotWriteMessage(processFile), saveTemporary));
    failSaves(folderFile, 2, TemporaryFileLeft(cannotWriteMessage(folderFile), undoTemporary));
    const Thrown thrown = failedAllow();
    EXPECT_TRUE(thrown.leftovers);
    EXPECT_EQ(thrown.notRestored, std::vector<std::string>{folderFile});
    EXPECT_EQ(thrown.temporaries, (std::vector<std::string>{saveTemporary, undoTemporary}));
}

// A file that can no longer be read at its own save stops the save, and is
// named with whatever the save could not put back.
TEST_F(RendererRollback, FileUnreadableAtItsOwnSaveIsNamedWithWhatStaysChanged)
{
    countSaves();
    const auto earlier = files.beforeSave;
    files.beforeSave = [&, earlier](const std::string& path) {
        earlier(path);
        if (path == processFile) {
            files.unreadable.insert(processFile);
        }
    };
    Thrown thrown = failedAllow();
    EXPECT_FALSE(thrown.leftovers);
    EXPECT_EQ(thrown.unreadable, processFile);
    EXPECT_EQ(thrown.message, cannotReadMessage(processFile));
    EXPECT_EQ(files.files[folderFile], FolderList);

    files.unreadable.clear();
    saves.clear();
    failSaves(folderFile, 2, SettingsError(cannotWriteMessage(folderFile)));
    thrown = failedAllow();
    EXPECT_TRUE(thrown.leftovers);
    EXPECT_EQ(thrown.unreadable, processFile);
    EXPECT_EQ(thrown.notRestored, std::vector<std::string>{folderFile});
}

// A scanner that holds the file without sharing as the save fails: it is
// not known to be as it was, and is named.
TEST_F(RendererRollback, FileThatCannotBeReadWhenPuttingBackIsNamed)
{
    for (const bool made : {false, true}) {
        SetUp();
        if (made) {
            files.files.erase(folderFile);
            files.files[game + "\\ddraw.dll"] = standInLibrary();
        }
        saves.clear();
        countSaves();
        failSaves(processFile, 1, SettingsError(cannotWriteMessage(processFile)));
        const auto earlier = files.beforeSave;
        files.beforeSave = [&, earlier](const std::string& path) {
            if (path == processFile) {
                files.unreadable.insert(folderFile);  // held from here on
            }
            earlier(path);
        };
        const Thrown thrown = failedAllow();
        EXPECT_EQ(thrown.notRestored, std::vector<std::string>{folderFile}) << (made ? "made" : "edited");
        files.unreadable.clear();
    }
}

TEST_F(RendererRollback, FileMadeBySaveThatCannotBeRemovedIsNamed)
{
    files.files.erase(folderFile);
    files.files[game + "\\ddraw.dll"] = standInLibrary();
    files.undeletable.insert(folderFile);
    countSaves();
    failSaves(processFile, 1, SettingsError(cannotWriteMessage(processFile)));
    const Thrown thrown = failedAllow();
    EXPECT_EQ(thrown.notRestored, std::vector<std::string>{folderFile});
    files.undeletable.clear();
    files.files.erase(folderFile);
    EXPECT_EQ(failedAllow().leftovers, false);
    EXPECT_FALSE(files.files.contains(folderFile)) << "the file the save made was left";
}

// Another program that writes a file after the save: its bytes are not
// overwritten with the old ones.
TEST_F(RendererRollback, FileWrittenSinceByAnotherProgramIsLeftToIt)
{
    countSaves();
    failSaves(processFile, 1, SettingsError(cannotWriteMessage(processFile)));
    const auto earlier = files.beforeSave;
    files.beforeSave = [&](const std::string& path) {
        if (path == processFile) {
            files.files[folderFile] = "SupportedResolutions = 1600x1200\r\n";
        }
        earlier(path);
    };
    EXPECT_FALSE(failedAllow().leftovers);
    EXPECT_EQ(files.files[folderFile], "SupportedResolutions = 1600x1200\r\n");
}

// The same, where the other program's bytes are as long as the save's and
// differ from them in one byte only: before what the save put in, within
// it, or after it.
TEST_F(RendererRollback, FileWrittenSinceInTheSameLengthIsLeftToIt)
{
    const std::string saved = "SupportedResolutions = 640x480, 800x600, 1280x1024\r\n";
    for (const std::size_t changed : {saved.find("800"), saved.find("1024"), saved.find('\r')}) {
        SetUp();
        saves.clear();
        countSaves();
        failSaves(processFile, 1, SettingsError(cannotWriteMessage(processFile)));
        std::string written = saved;
        written[changed] = '9';
        const auto earlier = files.beforeSave;
        files.beforeSave = [&, earlier](const std::string& path) {
            if (path == processFile) {
                EXPECT_EQ(files.files[folderFile], saved);
                files.files[folderFile] = written;
            }
            earlier(path);
        };
        EXPECT_FALSE(failedAllow().leftovers);
        EXPECT_EQ(files.files[folderFile], written) << "byte " << changed;
    }
}

TEST_F(RendererRollback, ProcessFileGoneSinceTheCheckIsNotMadeAnew)
{
    std::optional<GameRenderer> renderer = GameRenderer::in(game, files, Store, Places, ReadAs::InSave);
    ASSERT_TRUE(renderer.has_value());
    // Deleted as its save begins: between the save's look at it and its edit.
    files.beforeSave = [&](const std::string& path) {
        if (path == processFile) {
            files.files.erase(path);
        }
    };
    allowIn(renderer, Chosen);
    EXPECT_FALSE(files.files.contains(processFile));
    EXPECT_EQ(files.files[folderFile], "SupportedResolutions = 640x480, 800x600, 1280x1024\r\n");
}

}  // namespace
