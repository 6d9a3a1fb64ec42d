// What reading and editing the renderer's lists cost, told by the heap
// blocks they ask for (HeapCount.h), not by a clock: a list of 16 times the
// entries may cost no more than n log n allows, and a plan or a save of
// many files beside a long list costs the sum of the two, not their
// product. Work that asks for no memory (a search repeated for each entry,
// say) is beyond what these can see.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "renderer/GameRenderer.h"
#include "renderer/RendererList.h"
#include "tests/files/MemoryFileSystem.h"
#include "tests/renderer/HeapCount.h"
#include "tests/renderer/RendererMachine.h"

namespace {

constexpr TResolution Chosen{1280, 1024};

// `count` distinct sizes, none of them the chosen one, as a list names
// them; with `spelled`, each in another spelling the second time round.
std::string sizes(std::size_t count, bool spelled = false)
{
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string width = std::to_string(1000 + i / 900);
        const std::string height = std::to_string(100 + i % 900);
        list += (list.empty() ? "" : ", ") + (spelled ? "+" + width + "X+" + height : width + "x" + height);
    }
    return list;
}

std::string listLine(const std::string& list) { return "SupportedResolutions = " + list + "\r\n"; }

// What a process has after the file, after `before` (the default where not given).
renderer::BothReadings after(std::string_view text, const renderer::BothReadings& before = renderer::defaultReadings())
{
    return renderer::allowedBy(std::span(&text, 1), before);
}

// The inputs of a list of n entries, made before anything is counted.
struct Lists {
    explicit Lists(std::size_t n)
        : alike(listLine(sizes(n))),
          apart(listLine(sizes(n) + ",")),  // 0.5 voids the line, 0.6 takes it
          repeated(listLine(sizes(n) + ", " + sizes(n, true))),
          before(after(alike)),
          other(*after(repeated).upTo0_5)
    {
    }

    std::string alike;
    std::string apart;
    std::string repeated;
    std::string noList = "CpuAffinity = 1\r\n";
    renderer::BothReadings before;  // the list, as a process had it before a file
    renderer::AllowedSizes other;   // the same sizes again
};

enum class Growth {
    None,     // the same cost, however long the list
    NLogN,    // at most in proportion to n log n
};

struct ListCase {
    const char* name;
    Growth growth;
    std::function<void(const Lists&)> work;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class RendererListCost : public testing::TestWithParam<ListCase> {};

constexpr std::size_t Entries = 1000;
constexpr std::size_t Longer = 16;  // times as many entries

TEST_P(RendererListCost, GrowsNoFasterThanNLogN)
{
    const ListCase& c = GetParam();
    const Lists small(Entries);
    const Lists large(Entries * Longer);
    const HeapUse ofSmall = heapUseOf([&] { c.work(small); });
    const HeapUse ofLarge = heapUseOf([&] { c.work(large); });
    if (c.growth == Growth::None) {
        EXPECT_EQ(ofLarge.blocks, ofSmall.blocks);
        EXPECT_EQ(ofLarge.bytes, ofSmall.bytes);
        return;
    }
    // Each of these keeps or writes a list of n: nothing counted would
    // mean that the counting is not in force.
    ASSERT_GT(ofSmall.bytes, Entries);
    // n log n, with room for half as much again: a heap's growth and a
    // list's spelling do not scale exactly. Quadratic work asks for 16
    // times this.
    const double most =
        1.5 * Longer * std::log2(static_cast<double>(Entries * Longer)) / std::log2(static_cast<double>(Entries));
    EXPECT_LE(static_cast<double>(ofLarge.bytes), most * static_cast<double>(ofSmall.bytes))
        << ofSmall.bytes << " bytes for " << Entries << " entries, " << ofLarge.bytes << " for " << Entries * Longer;
    EXPECT_LE(static_cast<double>(ofLarge.blocks), most * static_cast<double>(ofSmall.blocks))
        << ofSmall.blocks << " blocks for " << Entries << " entries, " << ofLarge.blocks << " for "
        << Entries * Longer;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RendererListCost,
    testing::Values(
        ListCase{"read_under_one_reading", Growth::NLogN,
                 [](const Lists& l) { (void)renderer::setIn(l.alike, renderer::Reading::UpTo0_5); }},
        ListCase{"read_under_both", Growth::NLogN, [](const Lists& l) { (void)after(l.alike); }},
        ListCase{"read_apart", Growth::NLogN, [](const Lists& l) { (void)after(l.apart); }},
        ListCase{"read_with_each_size_twice", Growth::NLogN, [](const Lists& l) { (void)after(l.repeated); }},
        ListCase{"written_out", Growth::NLogN, [](const Lists& l) { (void)l.other.list(); }},
        ListCase{"merged_with_the_same_sizes", Growth::NLogN,
                 [](const Lists& l) {
                     renderer::AllowedSizes merged = *l.before.from0_6;
                     merged.add(l.other);
                 }},
        ListCase{"line_read_apart_edited", Growth::NLogN,
                 [](const Lists& l) { (void)renderer::spliceAllowing(l.apart, l.before, Chosen); }},
        ListCase{"file_without_a_list_edited_after_it", Growth::NLogN,
                 [](const Lists& l) { (void)renderer::spliceAllowing(l.noList, l.before, Chosen); }},
        ListCase{"edited_whole", Growth::NLogN,
                 [](const Lists& l) { (void)renderer::withSizeAllowed(l.alike, l.before, Chosen); }},
        // What needs no list of n, and keeps none.
        ListCase{"line_read_alike_edited", Growth::None,
                 [](const Lists& l) { (void)renderer::spliceAllowing(l.alike, l.before, Chosen); }},
        ListCase{"file_without_a_list_read_after_it", Growth::None,
                 [](const Lists& l) { (void)after(l.noList, l.before); }},
        ListCase{"asked_whether_it_allows_the_size", Growth::None,
                 [](const Lists& l) { (void)renderer::allowsUnderBoth(l.alike, {}, Chosen); }}),
    [](const testing::TestParamInfo<ListCase>& c) { return c.param.name; });

// A game folder whose DDrawCompat.ini lists n sizes that both readings read
// alike, beside k groups of the renderer's files for processes, each group
// laid by a layout as the i-th.
using Layout = void (*)(MemoryFileSystem& files, const std::string& game, std::size_t i);

const std::string Game = "C:\\Games\\TS";
const std::string OwnList = listLine("640x480, 800x600");

void processWithAList(MemoryFileSystem& files, const std::string& game, std::size_t i)
{
    files.files[game + "\\DDrawCompat-p" + std::to_string(i) + ".ini"] = OwnList;
}

// Overlays of a process with a list of its own, of one without a file and
// of one whose file sets no list: those two follow the folder's list.
void overlays(MemoryFileSystem& files, const std::string& game, std::size_t i)
{
    const std::string n = std::to_string(i);
    files.files[game + "\\DDrawCompat-p" + n + ".ini"] = OwnList;
    files.files[game + "\\DDrawCompatOverlay-p" + n + ".ini"] = OwnList;
    files.files[game + "\\DDrawCompatOverlay-q" + n + ".ini"] = OwnList;
    files.files[game + "\\DDrawCompat-r" + n + ".ini"] = "CpuAffinity = 1\r\n";
    files.files[game + "\\DDrawCompatOverlay-r" + n + ".ini"] = OwnList;
}

// Lists that 0.5 voids, so that under 0.5 each file follows the folder's
// list: a process's, its overlay's, and the overlay of a process without a
// file. (Where a file's own lines decide under both readings, the tip needs
// no list of what came before it.)
void listsVoidedUnder0_5(MemoryFileSystem& files, const std::string& game, std::size_t i)
{
    const std::string n = std::to_string(i);
    const std::string voided = listLine("640x480, 800x600,");
    files.files[game + "\\DDrawCompat-v" + n + ".ini"] = voided;
    files.files[game + "\\DDrawCompatOverlay-v" + n + ".ini"] = voided;
    files.files[game + "\\DDrawCompatOverlay-w" + n + ".ini"] = voided;
}

void lay(MemoryFileSystem& files, Layout layout, std::size_t groups, std::size_t entries)
{
    files.files[Game + "\\DDrawCompat.ini"] = listLine(sizes(entries));
    for (std::size_t i = 0; i < groups; ++i) {
        layout(files, Game, i);
    }
}

// What the program does with the folder: the tip's plan, or a save.
enum class Work { Tip, Save };

struct PlanCase {
    const char* name;
    Layout layout;
    Work work;
    std::size_t changedInAGroup;  // the files of a group that a save changes
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class RendererPlanCost : public testing::TestWithParam<PlanCase> {};

// The heap that the work asks for with k groups beside a list of n.
HeapUse costOf(const PlanCase& c, std::size_t groups, std::size_t entries)
{
    MemoryFileSystem files;
    lay(files, c.layout, groups, entries);
    std::size_t changed = 0;
    const HeapUse use = heapUseOf([&] {
        if (c.work == Work::Tip) {
            changed = GameRenderer::in(Game, files, Store, Places, ReadAs::Now)->plan(Chosen).filesToChange().size();
        } else {
            const std::optional<GameRenderer> renderer = GameRenderer::in(Game, files, Store, Places, ReadAs::InSave);
            renderer->allow(renderer->plan(Chosen));
            changed = static_cast<std::size_t>(files.saves);
        }
    });
    // The work was done: every file that needs the size is named or saved.
    EXPECT_EQ(changed, 1 + groups * c.changedInAGroup) << groups << " groups, " << entries << " entries";
    return use;
}

// Cost that is a sum of what depends on k alone and what on n alone does
// not change where both double, beyond what doubling each alone adds; a
// product of the two adds k n more there.
TEST_P(RendererPlanCost, IsTheSumOfTheFilesAndTheListNotTheirProduct)
{
    const PlanCase& c = GetParam();
    constexpr std::size_t k = 10;
    constexpr std::size_t n = 1000;
    const HeapUse base = costOf(c, k, n);
    const HeapUse moreFiles = costOf(c, 2 * k, n);
    const HeapUse longerList = costOf(c, k, 2 * n);
    const HeapUse both = costOf(c, 2 * k, 2 * n);
    const auto together = [](std::size_t twiceEach, std::size_t twiceK, std::size_t twiceN, std::size_t once) {
        return static_cast<double>(twiceEach) - static_cast<double>(twiceK) - static_cast<double>(twiceN) +
               static_cast<double>(once);
    };
    const double bytes = together(both.bytes, moreFiles.bytes, longerList.bytes, base.bytes);
    const double blocks = together(both.blocks, moreFiles.blocks, longerList.blocks, base.blocks);
    EXPECT_LE(std::abs(bytes), static_cast<double>(base.bytes) / 20)
        << "bytes: " << base.bytes << " for k files and n sizes, " << moreFiles.bytes << " for 2k, "
        << longerList.bytes << " for 2n, " << both.bytes << " for both";
    EXPECT_LE(std::abs(blocks), static_cast<double>(base.blocks) / 20)
        << "blocks: " << base.blocks << " for k files and n sizes, " << moreFiles.blocks << " for 2k, "
        << longerList.blocks << " for 2n, " << both.blocks << " for both";
    // And the whole grows as its inputs do: twice both, about twice the
    // cost (n log n allows a little more), where a product gives four times.
    EXPECT_LE(both.bytes, 3 * base.bytes);
    EXPECT_LE(both.blocks, 3 * base.blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, RendererPlanCost,
    testing::Values(PlanCase{"tip_of_processes_with_lists", processWithAList, Work::Tip, 1},
                    PlanCase{"save_of_processes_with_lists", processWithAList, Work::Save, 1},
                    PlanCase{"tip_of_overlays", overlays, Work::Tip, 4},
                    PlanCase{"save_of_overlays", overlays, Work::Save, 4},
                    // A save writes the folder's whole list into each of
                    // these files, a line that 0.5 takes: that is output.
                    PlanCase{"tip_of_lists_voided_under_0_5", listsVoidedUnder0_5, Work::Tip, 3}),
    [](const testing::TestParamInfo<PlanCase>& c) { return c.param.name; });

}  // namespace
