// A whole save on the real file calls, as the window makes it, while another
// program holds two of the renderer's files in the game's folder: all the
// files of one save wait from one allowance of pauses, not each from its
// own. The pauses are the test's own and sleep for nothing: the first hold
// ends after a counted number of them, so what the save does rests on no
// timing, however loaded the machine.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "files/SettingsError.h"
#include "files/VirtualStore.h"
#include "renderer/GameRenderer.h"
#include "settings/IniFile.h"
#include "tests/files/TempFolder.h"
#include "win32/Handle.h"
#include "win32/Win32FileSystem.h"

namespace {

const std::string Settings = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n";
const std::string Shipped = "SupportedResolutions = 640x480, 800x600\r\n";
const std::string WithChosen = "SupportedResolutions = 640x480, 800x600, 960x720\r\n";
const std::string ProcessList = "SupportedResolutions = 1024x768\r\n";
constexpr TResolution Chosen{960, 720};

// The pauses one save may take between its tries, for all its files
// together (Win32FileSystem's table of pauses).
constexpr std::size_t Allowance = 10;
// The hold on the folder's DDrawCompat.ini, saved first, ends after this
// many of them; the process's file stays held.
constexpr std::size_t FirstHoldEndsAfter = 6;

// The pauses the save takes, counted, and what the folder's DDrawCompat.ini
// held at each: the first hold ends at its count.
const TempFolder* watched = nullptr;
Handle* firstHold = nullptr;
std::vector<std::string> folderFileAtPause;

void countedPause(unsigned /*milliseconds*/)
{
    folderFileAtPause.push_back(watched->read("DDrawCompat.ini"));
    if (folderFileAtPause.size() == FirstHoldEndsAfter) {
        firstHold->close();
    }
}

// How the other program holds the two files, and where the save gives up.
struct Hold {
    const char* name;
    DWORD share;               // what the holder lets others do
    bool firstSavedMeanwhile;  // the folder's file is saved before the save gives up
    friend void PrintTo(const Hold& hold, std::ostream* os) { *os << hold.name; }
};

class HeldGameFolder : public testing::TestWithParam<Hold> {
protected:
    TempFolder game;

    void SetUp() override
    {
        game.write("SUN.INI", Settings);
        game.write("DDrawCompat.ini", Shipped);
        game.write("DDrawCompat-game.ini", ProcessList);
        watched = &game;
        folderFileAtPause.clear();
    }
    void TearDown() override
    {
        watched = nullptr;
        firstHold = nullptr;
    }

    [[nodiscard]] Handle hold(const char* name) const
    {
        return Handle(CreateFileW((game.path() / name).c_str(), GENERIC_READ, GetParam().share, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    }
};

TEST_P(HeldGameFolder, OneAllowanceForTheWholeSaveAndTheFirstFilePutBack)
{
    Handle first = hold("DDrawCompat.ini");
    Handle second = hold("DDrawCompat-game.ini");
    ASSERT_TRUE(first.valid() && second.valid());
    firstHold = &first;

    // The window's save: one wait for all its files, SUN.INI read first,
    // the renderer's files saved, then SUN.INI.
    Win32FileSystem files(countedPause);
    const VirtualStore noStore{{}, ""};
    const RendererPlaces outside{game.file("machine\\DDrawCompat.ini"), game.file("user\\DDrawCompat.ini")};
    const std::u8string folderText = game.path().u8string();
    const std::string gameFolder(folderText.begin(), folderText.end());
    TIniFile settings(game.file("SUN.INI"), files);
    files.beginSave();
    std::optional<std::string> failure;
    try {
        settings.checkReadable();
        std::optional<GameRenderer> renderer =
            GameRenderer::in(gameFolder, files, noStore, outside, ReadAs::InSave);
        ASSERT_TRUE(renderer.has_value());
        renderer->allow(renderer->plan(Chosen));
        const std::array<IntegerEntry, 2> entries{{{"ScreenWidth", 960}, {"ScreenHeight", 720}}};
        settings.writeIntegers("Video", entries);
    } catch (const SettingsError& error) {
        failure = error.what();
    }

    EXPECT_FALSE(first.valid()) << "the first hold was never let go";
    EXPECT_EQ(folderFileAtPause.size(), Allowance) << "the save did not wait from one allowance";
    const std::string secondFile = game.file("DDrawCompat-game.ini");
    EXPECT_EQ(failure, GetParam().firstSavedMeanwhile ? cannotWriteMessage(secondFile) : cannotReadMessage(secondFile))
        << "not given up on the process's file";
    // After the first hold ended, the folder's file was saved with the size
    // (where the save came so far) while the save waited for the second.
    for (std::size_t pause = FirstHoldEndsAfter; pause < folderFileAtPause.size(); ++pause) {
        EXPECT_EQ(folderFileAtPause[pause], GetParam().firstSavedMeanwhile ? WithChosen : Shipped) << "pause " << pause;
    }
    EXPECT_EQ(game.read("DDrawCompat.ini"), Shipped) << "not put back";
    second.close();  // so that the test can read it
    EXPECT_EQ(game.read("DDrawCompat-game.ini"), ProcessList);
    EXPECT_EQ(game.read("SUN.INI"), Settings);
    EXPECT_EQ(game.names(), (std::vector<std::string>{"DDrawCompat-game.ini", "DDrawCompat.ini", "SUN.INI"}));
}

// Sharing reading, as a scanner does: every file reads, and the save waits
// at each rename. Sharing nothing, as a sync client may: the save waits to
// read the files, and stops before it writes any.
INSTANTIATE_TEST_SUITE_P(Holders, HeldGameFolder,
                         testing::Values(Hold{"SharingReading", FILE_SHARE_READ, true},
                                         Hold{"SharingNothing", 0, false}),
                         [](const testing::TestParamInfo<Hold>& hold) { return std::string(hold.param.name); });

}  // namespace
