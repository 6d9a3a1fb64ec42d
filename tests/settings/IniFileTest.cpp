#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "files/SettingsError.h"
#include "settings/IniFile.h"
#include "tests/files/MemoryFileSystem.h"

namespace {

constexpr std::array<IntegerEntry, 2> Chosen{{{"ScreenWidth", 1600}, {"ScreenHeight", 1024}}};

class IniFileTest : public testing::Test {
protected:
    MemoryFileSystem files;
    TIniFile ini{"C:\\Game\\SUN.INI", files};

    std::string& file() { return files.files["C:\\Game\\SUN.INI"]; }
};

TEST_F(IniFileTest, ReadsEachKeyWithItsOwnFallback)
{
    file() = "[Video]\r\nScreenWidth=0x320\r\n";
    EXPECT_EQ(ini.readInteger("Video", "ScreenWidth", 640), 800);
    EXPECT_EQ(ini.readInteger("Video", "ScreenHeight", 400), 400);
    file() = "[video]\r\nscreenwidth=800px\r\nScreenHeight=$258\r\n";
    EXPECT_EQ(ini.readInteger("Video", "ScreenWidth", 640), 640);
    EXPECT_EQ(ini.readInteger("Video", "ScreenHeight", 400), 600);
}

TEST_F(IniFileTest, ReadsAlwaysGoToTheFile)
{
    file() = "[Video]\nScreenWidth=800\n";
    EXPECT_EQ(ini.readInteger("Video", "ScreenWidth", 640), 800);
    file() = "[Video]\nScreenWidth=1024\n";
    EXPECT_EQ(ini.readInteger("Video", "ScreenWidth", 640), 1024);
}

TEST_F(IniFileTest, UnreadableOrMissingFileReadsAsFallback)
{
    file() = "[Video]\nScreenWidth=800\n";
    files.unreadable.insert(ini.path());
    EXPECT_EQ(ini.readInteger("Video", "ScreenWidth", 640), 640);
    TIniFile missing("elsewhere.ini", files);
    EXPECT_EQ(missing.readInteger("Video", "ScreenWidth", 640), 640);
}

TEST_F(IniFileTest, StoresBothValuesInOneSave)
{
    file() = "[Video]\r\nScreenWidth=640\r\nScreenHeight=400\r\n";
    ini.writeIntegers("Video", Chosen);
    EXPECT_EQ(file(), "[Video]\r\nScreenWidth=1600\r\nScreenHeight=1024\r\n");
    EXPECT_EQ(files.saves, 1);
    ini.writeInteger("Video", "ScreenWidth", -5);
    EXPECT_EQ(file(), "[Video]\r\nScreenWidth=-5\r\nScreenHeight=1024\r\n");
}

TEST_F(IniFileTest, FailedSaveChangesNeitherValue)
{
    file() = "[Video]\nScreenWidth=640\nScreenHeight=400\n";
    files.refuseSaves = true;
    try {
        ini.writeIntegers("Video", Chosen);
        FAIL() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_STREQ(error.what(), "Kann nicht nach C:\\Game\\SUN.INI schreiben");
    }
    EXPECT_EQ(file(), "[Video]\nScreenWidth=640\nScreenHeight=400\n");
}

// Held, or unreadable otherwise, at its own save: named, as a file that
// could not be read.
TEST_F(IniFileTest, UnreadableFileIsNeverOverwritten)
{
    for (std::set<std::string> MemoryFileSystem::*kind : {&MemoryFileSystem::unreadable, &MemoryFileSystem::readFails}) {
        file() = "[Video]\nScreenWidth=640\n[Other]\nKeep=me\n";
        (files.*kind).insert(ini.path());
        try {
            ini.writeIntegers("Video", Chosen);
            ADD_FAILURE() << "saved a file it could not read";
        } catch (const UnreadableFile& error) {
            EXPECT_EQ(error.path(), ini.path());
        }
        (files.*kind).clear();
        EXPECT_EQ(files.saves, 0);
        EXPECT_EQ(file(), "[Video]\nScreenWidth=640\n[Other]\nKeep=me\n");
    }
}

// Before a save writes any other file: a hold that ends within the save's
// wait is waited out; one that lasts stops the save, naming the file.
TEST_F(IniFileTest, FileThatCannotBeReadStopsTheSaveBeforeItBegins)
{
    file() = "[Video]\nScreenWidth=640\n";
    files.heldBriefly.insert(ini.path());
    EXPECT_NO_THROW(ini.checkReadable());
    files.unreadable.insert(ini.path());
    try {
        ini.checkReadable();
        FAIL() << "read as if it were there to read";
    } catch (const UnreadableFile& error) {
        EXPECT_EQ(error.path(), ini.path());
        EXPECT_STREQ(error.what(), "Kann C:\\Game\\SUN.INI nicht lesen");
    }
    TIniFile gone("gone.ini", files);
    EXPECT_NO_THROW(gone.checkReadable()) << "a file that is not there is made";
    EXPECT_EQ(files.saves, 0);
}

TEST_F(IniFileTest, FileThatVanishedIsCreated)
{
    TIniFile gone("gone.ini", files);
    gone.writeIntegers("Video", Chosen);
    EXPECT_EQ(files.files["gone.ini"], "[Video]\r\nScreenWidth=1600\r\nScreenHeight=1024\r\n");
}

}  // namespace
