// Saves that the system cuts short: the process killed mid-save, the disk
// refusing to take the file. The file is always the old or the new one.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "files/SettingsError.h"
#include "posix/PosixFileSystem.h"
#include "settings/IniFile.h"
#include "tests/files/TempFolder.h"

namespace {

std::string settingsWith(const std::string& width, const std::string& height)
{
    std::string text = "; padding so that a save takes a while\r\n";
    for (int line = 0; line < 20000; ++line) {
        text += "Key" + std::to_string(line) + "=some value of the game\r\n";
    }
    return text + "[Video]\r\nScreenWidth=" + width + "\r\nScreenHeight=" + height + "\r\n";
}

TEST(CrashConsistency, KilledSavesLeaveTheOldOrTheNewFile)
{
    TempFolder folder;
    const std::string small = settingsWith("640", "400");
    const std::string large = settingsWith("1600", "1024");
    folder.write("SUN.INI", small);

    std::mt19937 generator(7);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int kills = 0;
    int corrupted = 0;
    for (; kills < 150 && std::chrono::steady_clock::now() < deadline; ++kills) {
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            PosixFileSystem files;
            TIniFile ini(folder.file("SUN.INI"), files);
            for (int round = 0;; ++round) {
                const bool big = round % 2 == 0;
                const std::array<IntegerEntry, 2> values{
                    {{"ScreenWidth", big ? 1600 : 640}, {"ScreenHeight", big ? 1024 : 400}}};
                ini.writeIntegers("Video", values);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(generator() % 30000));
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
        const std::string now = folder.read("SUN.INI");
        if (now != small && now != large) {
            ++corrupted;
        }
    }
    // A killed save may leave its temporary file behind; the settings file
    // itself is never in between.
    std::printf("  %d saves killed, %d files corrupted, %zu temporary files left by killed saves\n", kills,
                corrupted, folder.names().size() - 1);
    EXPECT_EQ(corrupted, 0);
    EXPECT_GE(kills, 20);
}

TEST(FailedSave, FullDiskRefusesTheSaveAndKeepsTheFile)
{
    TempFolder folder;
    const std::string original = "[Options]\r\n" + std::string(900, ';') + "\r\n";
    folder.write("SUN.INI", original);
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        // A file-size limit below the new file's size: writes fail as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{940, 940};
        setrlimit(RLIMIT_FSIZE, &limit);
        PosixFileSystem files;
        TIniFile ini(folder.file("SUN.INI"), files);
        const std::array<IntegerEntry, 2> values{{{"ScreenWidth", 1600}, {"ScreenHeight", 1024}}};
        try {
            ini.writeIntegers("Video", values);
        } catch (const SettingsError&) {
            _exit(0);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(saver, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not report the failure";
    EXPECT_EQ(folder.read("SUN.INI"), original);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"SUN.INI"});
}

}  // namespace
