// How long the game's renderer files take the two things the program does
// with them, and how much memory each needs at its peak:
//   tip   which files a save of a size would change (the tip of
//         "Set Resolution!" names them);
//   save  a save of that size, which adds it to the folder's DDrawCompat.ini.
// With the file as the Steam release ships it (its list of two sizes), with a
// 1 MB list of distinct sizes, and with the same 1 MB list ending in a comma
// (which the renderer's releases read apart, so that the save adds a line
// listing every size either allowed); with the 1 MB list beside 100 files
// of the renderer's for other programs, which set no list and which a save
// leaves alone; and with the shipped file and the 1 MB list each beside 400
// such files that set a list of their own, which both readings read alike
// and to which a save adds the size.
//
// Usage: renderer_bench [FOLDER [ROUNDS]]   (default: a fresh folder under
// /tmp, and 15 rounds of each case with a large file or other files; 200 of
// the shipped file alone)
// Each measurement runs in its own child process, so its peak memory is its own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/ChildMeasure.h"
#include "posix/PosixFileSystem.h"
#include "renderer/GameRenderer.h"

namespace {

// The core writes Windows paths, joined with backslashes: here they name
// the same files with slashes.
class SlashedFileSystem : public FileSystem {
public:
    [[nodiscard]] bool isFile(const std::string& path) const override { return posix_.isFile(slashed(path)); }
    [[nodiscard]] FileContents read(const std::string& path) const override { return posix_.read(slashed(path)); }
    [[nodiscard]] FileContents readPart(const std::string& path, std::uint64_t offset, std::size_t most) const override
    {
        return posix_.readPart(slashed(path), offset, most);
    }
    bool edit(const std::string& path, const Edit& edit, const std::string& madeFrom = {}) override
    {
        return posix_.edit(slashed(path), edit, madeFrom.empty() ? madeFrom : slashed(madeFrom));
    }
    bool remove(const std::string& path) override { return posix_.remove(slashed(path)); }
    [[nodiscard]] std::optional<std::vector<std::string>> fileNamesIn(const std::string& folder) const override
    {
        return posix_.fileNamesIn(slashed(folder));
    }
    void createFolders(const std::string& folder) override { posix_.createFolders(slashed(folder)); }
    [[nodiscard]] std::string fullPath(const std::string& path) const override
    {
        return posix_.fullPath(slashed(path));
    }

private:
    static std::string slashed(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }
    PosixFileSystem posix_;
};

constexpr TResolution Chosen{1024, 768};

// The renderer's own settings, commented out, as its files list them, then
// the list line with `list`.
std::string rendererFile(const std::string& list)
{
    std::string text;
    for (int setting = 0; setting < 40; ++setting) {
        text += "# Setting" + std::to_string(setting) + std::string(16, ' ') + "= app\r\n";
    }
    return text + "SupportedResolutions = " + list + "\r\n";
}

// The shipped sizes, then distinct others (never the chosen one), as many
// as fit in a file of `size` bytes.
std::string longList(std::size_t size, const char* end)
{
    const std::size_t room = size - rendererFile("").size() - std::string(end).size();
    std::string list = "640x480, 800x600";
    for (int width = 1000; list.size() < room; ++width) {
        for (int height = 100; height < 1000; ++height) {
            const std::string entry = ", " + std::to_string(width) + "x" + std::to_string(height);
            if (list.size() + entry.size() > room) {
                return list + end;
            }
            if (width != Chosen.Width || height != Chosen.Height) {
                list += entry;
            }
        }
    }
    return list + end;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Figures {
    std::size_t size;   // of the file before the save
    std::size_t saved;  // and after
    Measure tip;
    Measure save;
};

// The renderer's files for other programs beside the folder's own, each
// holding `text`.
struct OtherFiles {
    int count = 0;
    const char* text = "";
    bool takeTheSize = false;  // whether a save changes them

    void writeInto(const std::filesystem::path& game) const
    {
        for (int other = 0; other < count; ++other) {
            writeFile(game / ("DDrawCompat-program" + std::to_string(other) + ".ini"), text);
        }
    }
};

Figures measured(const std::filesystem::path& game, const std::filesystem::path& original, const OtherFiles& others,
                 int rounds)
{
    SlashedFileSystem files;
    const std::string folder = game.string();
    const RendererPlaces places{};  // no machine's or user's file
    const VirtualStore store{};
    const std::filesystem::path target = game / "DDrawCompat.ini";
    // The files that a save changes, as they were.
    const auto restore = [&] {
        std::filesystem::copy_file(original, target, std::filesystem::copy_options::overwrite_existing);
        if (others.takeTheSize) {
            others.writeInto(game);
        }
    };
    const std::size_t changing = 1 + (others.takeTheSize ? static_cast<std::size_t>(others.count) : 0);
    const auto tipWork = [&] {
        const std::vector<std::string> changed =
            GameRenderer::in(folder, files, store, places, ReadAs::Now)->plan(Chosen).filesToChange();
        if (changed.size() != changing) {
            std::abort();
        }
    };
    const auto saveWork = [&] {
        files.beginSave();
        const std::optional<GameRenderer> renderer = GameRenderer::in(folder, files, store, places, ReadAs::InSave);
        renderer->allow(renderer->plan(Chosen));
    };
    restore();
    Figures figures{std::filesystem::file_size(original), 0, measure(rounds, tipWork),
                    measure(rounds, saveWork, restore)};
    // Memory of one run in a fresh process, as the program does it once,
    // each with the file as it was.
    figures.tip.peakKb = measure(1, tipWork, restore).peakKb;
    figures.save.peakKb = measure(1, saveWork, restore).peakKb;
    figures.saved = std::filesystem::file_size(target);
    restore();
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder =
        argc > 1 && argv[1][0] != '\0' ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / ("rc-renderer-bench-" + std::to_string(::getpid()));
    struct Case {
        const char* name;
        const char* file;
        const char* game;    // its folder
        OtherFiles others;   // DDrawCompat-NAME.ini files beside it
        int rounds;
        int baseline;        // the case whose memory it is taken beyond, and its time compared with
    };
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const OtherFiles withoutLists{100, "CpuAffinity = 1\r\n"};
    const OtherFiles withLists{400, "SupportedResolutions = 640x480, 800x600\r\n", true};
    const Case cases[] = {{"as shipped", "shipped.ini", "game-shipped", {}, 200, 0},
                          {"1 MB list", "long.ini", "game-long", {}, rounds, 0},
                          {"1 MB list, read apart", "apart.ini", "game-apart", {}, rounds, 0},
                          {"1 MB list, 100 others", "long.ini", "game-others", withoutLists, rounds, 0},
                          {"as shipped, 400 lists", "shipped.ini", "game-shipped-lists", withLists, rounds, 4},
                          {"1 MB list, 400 lists", "long.ini", "game-lists", withLists, rounds, 4}};
    // The files are made in a child of their own, so that the measuring
    // children start from a small parent.
    measure(1, [&] {
        std::filesystem::create_directories(folder);
        writeFile(folder / "shipped.ini", rendererFile("640x480, 800x600   # as shipped"));
        writeFile(folder / "long.ini", rendererFile(longList(1U << 20U, "")));
        writeFile(folder / "apart.ini", rendererFile(longList(1U << 20U, ",")));
        for (const Case& c : cases) {
            std::filesystem::create_directories(folder / c.game);
            c.others.writeInto(folder / c.game);
        }
    });
    // Above an idle process, a run touches the program's code and the C++
    // library's, and their first allocations, whatever the file: the figures
    // relative to the file are taken beyond those of the shipped file.
    const long idleKb = measure(1, [] {}).peakKb;
    std::vector<Figures> measuredCases;
    for (const Case& c : cases) {
        const Figures figures = measured(folder / c.game, folder / c.file, c.others, c.rounds);
        measuredCases.push_back(figures);
        const Figures& baseline = measuredCases[static_cast<std::size_t>(c.baseline)];
        const auto beyond = [&figures](long kb, long baselineKb) {
            return static_cast<double>(kb - baselineKb) * 1024.0 / static_cast<double>(figures.size);
        };
        std::printf("%-22s %9zu bytes (saved %9zu) | tip %8.3f ms | save %8.3f ms | peak memory above an idle "
                    "process (%ld KB): tip %5ld KB, save %5ld KB",
                    c.name, figures.size, figures.saved, figures.tip.medianMs, figures.save.medianMs, idleKb,
                    figures.tip.peakKb - idleKb, figures.save.peakKb - idleKb);
        if (&c != &cases[c.baseline]) {
            std::printf(" | beyond %s: tip %.2fx the file, save %.2fx; time tip %+.3f ms, save %+.3f ms",
                        cases[c.baseline].name, beyond(figures.tip.peakKb, baseline.tip.peakKb),
                        beyond(figures.save.peakKb, baseline.save.peakKb),
                        figures.tip.medianMs - baseline.tip.medianMs, figures.save.medianMs - baseline.save.medianMs);
        }
        std::printf("\n");
    }
    if (argc <= 1 || argv[1][0] == '\0') {
        std::filesystem::remove_all(folder);
    }
    return 0;
}
