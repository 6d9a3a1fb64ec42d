// The game's bundled renderer (DDrawCompat) in the game's folder, as the
// game's Steam release ships it: a save also lets the renderer use the chosen
// size, changing in its files only what a player would change by hand.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "Driver.h"
#include "tests/files/TempFolder.h"

namespace {

const std::string Settings = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n";
const std::string Saved = "[Video]\r\nScreenWidth=960\r\nScreenHeight=720\r\n";
const std::string Shipped = "[DDrawCompat]\r\nSupportedResolutions = 640x480, 800x600   # as shipped\r\n";
const std::string ShippedWithChosen =
    "[DDrawCompat]\r\nSupportedResolutions = 640x480, 800x600, 960x720   # as shipped\r\n";
const std::string Library = "(the renderer's library)";

using Files = std::map<std::string, std::string>;

struct Case {
    const char* name;
    Files before;  // besides SUN.INI
    Files after;   // every file of the folder after saving 960 x 720
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The stand-in for the renderer's ddraw.dll, built with the tests.
std::filesystem::path standInLibrary()
{
    return std::filesystem::path(testProgramFolder()) / "renderer-library" / "ddraw.dll";
}

// A folder removed when the scope ends, however the test ends: one left in
// the machine's or the user's data would fail every test after it.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(std::filesystem::path folder) : folder_(std::move(folder)) {}
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
    ~RemovedAtEnd()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

class RendererTest : public testing::Test {
protected:
    TempFolder game;
    GameRegistration registration;

    void lay(const Files& files)
    {
        game.write("SUN.INI", Settings);
        for (const auto& [name, bytes] : files) {
            if (bytes == Library) {
                ASSERT_TRUE(CopyFileW(standInLibrary().c_str(), (game.path() / name).c_str(), FALSE));
            } else {
                game.write(name, bytes);
            }
        }
    }

    [[nodiscard]] Files files() const
    {
        Files found;
        for (const std::string& name : game.names()) {
            const std::string bytes = game.read(name);
            found[name] = bytes.starts_with("MZ") ? Library : bytes;
        }
        return found;
    }
};

class RendererSave : public RendererTest, public testing::WithParamInterface<Case> {};

TEST_P(RendererSave, AllowsTheChosenSizeAndKeepsEveryOtherByte)
{
    lay(GetParam().before);
    saveTheNextChoice(Program(game.path()), 2);
    EXPECT_EQ(files(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RendererSave,
    testing::Values(
        Case{"steam_release", {{"DDrawCompat.ini", Shipped}},
             {{"DDrawCompat.ini", ShippedWithChosen}, {"SUN.INI", Saved}}},
        // The game's own file wins over the folder's: both get the size.
        Case{"process_file",
             {{"DDrawCompat.ini", Shipped}, {"DDrawCompat-game.ini", "SupportedResolutions=1024x768\n"}},
             {{"DDrawCompat.ini", ShippedWithChosen},
              {"DDrawCompat-game.ini", "SupportedResolutions=1024x768, 960x720\n"},
              {"SUN.INI", Saved}}},
        // The process file's trailing comma voids its line under 0.5 and not
        // under 0.6: it gets a line that both take, with what either allowed.
        Case{"process_file_read_apart",
             {{"DDrawCompat.ini", "SupportedResolutions = 640x480, 800x600\r\n"},
              {"DDrawCompat-game.ini", "SupportedResolutions = 1024x768,\r\n"}},
             {{"DDrawCompat.ini", "SupportedResolutions = 640x480, 800x600, 960x720\r\n"},
              {"DDrawCompat-game.ini",
               "SupportedResolutions = 1024x768,\r\nSupportedResolutions = 640x480, 800x600, 1024x768, 960x720\r\n"},
              {"SUN.INI", Saved}}},
        // The library alone: its default list lacks the size.
        Case{"library_alone", {{"ddraw.dll", Library}},
             {{"DDrawCompat.ini", "SupportedResolutions = native, 640x480, 800x600, 1024x768, 960x720\r\n"},
              {"SUN.INI", Saved},
              {"ddraw.dll", Library}}},
        Case{"size_listed_already", {{"DDrawCompat.ini", "SupportedResolutions = 960X720\n"}},
             {{"DDrawCompat.ini", "SupportedResolutions = 960X720\n"}, {"SUN.INI", Saved}}},
        // Another renderer's ddraw.dll keeps no such list: nothing is made.
        Case{"another_renderer", {{"ddraw.dll", "another renderer"}},
             {{"SUN.INI", Saved}, {"ddraw.dll", "another renderer"}}}),
    [](const testing::TestParamInfo<Case>& c) { return c.param.name; });

TEST_F(RendererTest, TipNamesTheRendersFileForTheCheckedSize)
{
    lay({{"DDrawCompat.ini", Shipped}});
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    const std::wstring sunIni = L"Writes " + (game.path() / "SUN.INI").wstring();
    EXPECT_EQ(tipOf(program, control(window, OKButtonId)), sunIni) << "800 x 600 is listed already";
    pressKey(VK_DOWN);
    EXPECT_EQ(tipOf(program, control(window, OKButtonId)),
              sunIni + L"\r\nand lets the game's renderer use that size:\r\n" +
                  (game.path() / "DDrawCompat.ini").wstring());
    pressKey(VK_ESCAPE);
    EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(files(), (Files{{"DDrawCompat.ini", Shipped}, {"SUN.INI", Settings}})) << "Esc wrote";
}

TEST_F(RendererTest, ReadOnlyRendererFileKeepsEveryFileAsItWas)
{
    lay({{"DDrawCompat.ini", Shipped}});
    const std::filesystem::path rendererFile = game.path() / "DDrawCompat.ini";
    ASSERT_TRUE(SetFileAttributesW(rendererFile.c_str(), FILE_ATTRIBUTE_READONLY));
    const Program program(game.path());
    ASSERT_NE(program.waitForWindow(), nullptr);
    pressKey(VK_DOWN);
    pressKey(VK_RETURN);
    expectSaveRefused(program);
    SetFileAttributesW(rendererFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(files(), (Files{{"DDrawCompat.ini", Shipped}, {"SUN.INI", Settings}}));
}

// A folder where the save must make the folder's own DDrawCompat.ini,
// beside the renderer's library: the tip says so, the save stops before it
// writes anything, the box says what stands there, and the folder stays.
TEST_F(RendererTest, FolderWhereTheFoldersOwnFileMustBeSavedIsNamed)
{
    lay({{"ddraw.dll", Library}});
    ASSERT_TRUE(std::filesystem::create_directory(game.path() / "DDrawCompat.ini"));
    const Program program(game.path());
    EXPECT_EQ(tipForTheNextChoice(program),
              L"Writes " + (game.path() / "SUN.INI").wstring() +
                  L"\r\nbut not while a folder stands where this file must be saved:\r\n" +
                  (game.path() / "DDrawCompat.ini").wstring());
    pressKey(VK_RETURN);
    expectSaveRefusedSaying(program,
                            "\r\n\r\nA folder stands where this file must be saved, so nothing was saved:\r\n" +
                                game.file("DDrawCompat.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(game.path() / "DDrawCompat.ini"));
    EXPECT_TRUE(std::filesystem::is_empty(game.path() / "DDrawCompat.ini"));
    EXPECT_EQ(game.read("SUN.INI"), Settings);
    EXPECT_EQ(game.names(), (std::vector<std::string>{"DDrawCompat.ini", "SUN.INI", "ddraw.dll"}));
}

// A folder where the machine's or the user's DDrawCompat.ini would be: the
// renderer finds no file there and reads on, so the save counts it as not
// there and lets the game's renderer use the size, the tip saying so first.
TEST_F(RendererTest, FolderWhereTheMachinesOrTheUsersFileWouldBeCountsAsNone)
{
    for (const int place : {CSIDL_COMMON_APPDATA, CSIDL_LOCAL_APPDATA}) {
        SCOPED_TRACE(place);
        const std::filesystem::path renderersFolder = systemFolder(place) / "DDrawCompat";
        ASSERT_FALSE(std::filesystem::exists(renderersFolder)) << "left by another test";
        const RemovedAtEnd removed(renderersFolder);
        ASSERT_TRUE(std::filesystem::create_directories(renderersFolder / "DDrawCompat.ini"));
        game.write("SUN.INI", Settings);
        ASSERT_TRUE(CopyFileW(standInLibrary().c_str(), (game.path() / "ddraw.dll").c_str(), FALSE));
        const Program program(game.path());
        EXPECT_EQ(tipForTheNextChoice(program), L"Writes " + (game.path() / "SUN.INI").wstring() +
                                                    L"\r\nand lets the game's renderer use that size:\r\n" +
                                                    (game.path() / "DDrawCompat.ini").wstring());
        pressKey(VK_RETURN);
        EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(0)) << "the save was refused";
        EXPECT_EQ(files(), (Files{{"DDrawCompat.ini", "SupportedResolutions = native, 640x480, 800x600, 1024x768, "
                                                      "960x720\r\n"},
                                  {"SUN.INI", Saved},
                                  {"ddraw.dll", Library}}));
        EXPECT_TRUE(std::filesystem::is_directory(renderersFolder / "DDrawCompat.ini"));
        std::filesystem::remove(game.path() / "DDrawCompat.ini");
    }
}

}  // namespace
