// How long reading the two keys and saving both take, beside the floor of
// copying the same file the same safe way (read, write a temporary file,
// flush, rename), and how much memory each needs at its peak.
//
// Usage: settings_bench [FOLDER]   (default: a fresh folder under /tmp)
// Each measurement runs in its own child process, so its peak memory is its own.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/ChildMeasure.h"
#include "posix/PosixFileSystem.h"
#include "settings/IniFile.h"

namespace {

std::string typicalSettings()
{
    std::string text = "; Tiberian Sun game settings\r\n\r\n";
    const char* sections[] = {"Options", "Audio", "MultiPlayer", "Internet", "Network", "Campaign", "Debug", "Keys"};
    for (const char* section : sections) {
        text += std::string("[") + section + "]\r\n";
        for (int key = 0; key < 13; ++key) {
            text += "Setting" + std::to_string(key) + "=value number " + std::to_string(key * 7) + "\r\n";
        }
        text += "\r\n";
    }
    text += "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nVideoBackBuffer=no\r\n";
    return text;
}

std::string largeSettings(std::size_t size)
{
    std::string text;
    text.reserve(size + 100);
    int section = 0;
    while (text.size() < size) {
        text += "[Section" + std::to_string(section++) + "]\r\n";
        for (int key = 0; key < 40; ++key) {
            text += "Key" + std::to_string(key) + "=some value that is about this long\r\n";
        }
    }
    return text + "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n";
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The floor: the least any crash-safe save of this file must do.
void safeCopy(const std::string& path)
{
    const int input = ::open(path.c_str(), O_RDONLY);
    struct stat info {};
    if (input < 0 || ::fstat(input, &info) != 0) {
        std::abort();
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    if (::read(input, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
    ::close(input);
    const std::string temporary = path + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
        std::abort();
    }
    ::close(fd);
    std::rename(temporary.c_str(), path.c_str());
}

void report(const char* name, std::size_t size, int rounds, const std::string& path)
{
    PosixFileSystem files;
    TIniFile ini(path, files);
    int flip = 0;
    const auto floorWork = [&] { safeCopy(path); };
    const auto readWork = [&] {
        volatile int sum = ini.readInteger("Video", "ScreenWidth", 640) + ini.readInteger("Video", "ScreenHeight", 400);
        (void)sum;
    };
    const auto saveWork = [&] {
        const IntegerEntry entries[] = {{"ScreenWidth", 1024 + (flip & 1)}, {"ScreenHeight", 768}};
        ++flip;
        ini.writeIntegers("Video", entries);
    };
    // Times over many rounds; memory of one run in a fresh process, as the
    // program does it once.
    const Measure idle = measure(1, [] {});
    Measure floor = measure(rounds, floorWork);
    Measure read = measure(rounds, readWork);
    Measure save = measure(rounds, saveWork);
    floor.peakKb = measure(1, floorWork).peakKb;
    read.peakKb = measure(1, readWork).peakKb;
    save.peakKb = measure(1, saveWork).peakKb;
    std::printf("%-6s %9zu bytes | floor %8.3f ms | read both %8.3f ms (%.2fx) | save both %8.3f ms (%.2fx) | "
                "peak memory (idle process %ld KB) above idle: floor %ld KB, read %ld KB, save %ld KB "
                "(%.2fx the file)\n",
                name, size, floor.medianMs, read.medianMs, read.medianMs / floor.medianMs, save.medianMs,
                save.medianMs / floor.medianMs, idle.peakKb, floor.peakKb - idle.peakKb, read.peakKb - idle.peakKb,
                save.peakKb - idle.peakKb, static_cast<double>(save.peakKb - idle.peakKb) * 1024.0 / static_cast<double>(size));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / ("rc-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The files are made in a child of their own, so that the measuring
    // children start from a small parent.
    measure(1, [&] {
        writeFile((folder / "typical.ini").string(), typicalSettings());
        writeFile((folder / "large.ini").string(), largeSettings(10U << 20U));
    });
    report("3 KB", std::filesystem::file_size(folder / "typical.ini"), 200, (folder / "typical.ini").string());
    report("10 MB", std::filesystem::file_size(folder / "large.ini"), 15, (folder / "large.ini").string());
    if (argc <= 1) {
        std::filesystem::remove_all(folder);
    }
    return 0;
}
