// The renderer's list of allowed sizes: what a file's bytes set under each of
// the renderer's two readings, and each file as the tool edits it, byte for
// byte, then read back under both.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "renderer/RendererList.h"

namespace {

using renderer::Reading;
using namespace std::string_literals;

constexpr TResolution Chosen{1280, 1024};
const std::string Default = "native, 640x480, 800x600, 1024x768";
const std::string SetsNothing = "(sets nothing)";

// What the text sets under `reading`, as its entries; "" allows no size.
std::string readAs(std::string_view text, Reading reading)
{
    const std::optional<renderer::AllowedSizes> set = renderer::setIn(text, reading);
    return set ? set->list() : SetsNothing;
}

struct ReadCase {
    const char* name;
    std::string text;
    std::string upTo0_5;  // what the releases 0.4.0 to 0.5.x take
    std::string from0_6;  // what the releases 0.6.0 on take
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class RendererRead : public testing::TestWithParam<ReadCase> {};

TEST_P(RendererRead, TakesWhatEachReleaseTakes)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(readAs(c.text, Reading::UpTo0_5), c.upTo0_5);
    EXPECT_EQ(readAs(c.text, Reading::From0_6), c.from0_6);
    // A file that sets nothing leaves the default to a process.
    const std::string_view text = c.text;
    const renderer::BothReadings alone = renderer::allowedBy(std::span(&text, 1));
    EXPECT_EQ(alone.upTo0_5->list(), c.upTo0_5 == SetsNothing ? Default : c.upTo0_5);
    EXPECT_EQ(alone.from0_6->list(), c.from0_6 == SetsNothing ? Default : c.from0_6);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RendererRead,
    testing::Values(
        // The renderer's own examples, one row each.
        ReadCase{"no_line", "", SetsNothing, SetsNothing},
        ReadCase{"as_shipped", "SupportedResolutions = 640x480, 800x600   # as shipped", "640x480, 800x600",
                 "640x480, 800x600"},
        ReadCase{"default", "supportedresolutions=default", Default, Default},
        ReadCase{"default_among_others", "SupportedResolutions = default, 1280x1024", SetsNothing, "1280x1024"},
        ReadCase{"zero_height", "SupportedResolutions = 640x480, 1280x0", SetsNothing, "640x480"},
        ReadCase{"trailing_comma", "SupportedResolutions = 640x480, 800x600,", SetsNothing, "640x480, 800x600"},
        ReadCase{"none", "SupportedResolutions = none", SetsNothing, ""},
        ReadCase{"parameter", "SupportedResolutions = 640x480 (menus)", "640x480", ""},
        ReadCase{"default_with_a_parameter", "SupportedResolutions = default (menus)", SetsNothing, ""},
        ReadCase{"nul_in_the_name", "SupportedResolutions"s + '\0' + "x = 1280x1024", "1280x1024", "1280x1024"},
        // Further cases of the same rules.
        ReadCase{"nul_before_the_name_ends", "Supported"s + '\0' + "Resolutions = 1280x1024", SetsNothing,
                 SetsNothing},
        ReadCase{"unclosed_parameter", "SupportedResolutions = 640x480, 800x600 (menus", SetsNothing, "640x480"},
        ReadCase{"none_ends_the_list", "SupportedResolutions = 640x480, none, 800x600", SetsNothing, "640x480"},
        ReadCase{"none_first", "SupportedResolutions = none, 640x480", SetsNothing, ""},
        ReadCase{"blanks_only", "SupportedResolutions =   ; later", SetsNothing, ""},
        ReadCase{"nothing_after_equals", "SupportedResolutions =; later", SetsNothing, SetsNothing},
        ReadCase{"no_equals", "SupportedResolutions 640x480", SetsNothing, SetsNothing},
        ReadCase{"out_of_range_and_signs", "SupportedResolutions = 65536x480, +800x+600, -640x480", SetsNothing,
                 "800x600"},
        ReadCase{"case_and_blanks", " \tSUPPORTEDRESOLUTIONS\t= NATIVE, 1280X1024 ; x", "native, 1280x1024",
                 "native, 1280x1024"},
        // The last line that applies: the last good one under 0.5, the last one under 0.6.
        ReadCase{"good_then_bad", "SupportedResolutions = 800x600\r\nSupportedResolutions = 640x480, 1280x0\r\n",
                 "800x600", "640x480"},
        // The bytes as the reader gets them.
        ReadCase{"crlf", "SupportedResolutions = 640x480\r\n", "640x480", "640x480"},
        ReadCase{"lone_cr_at_the_end", "SupportedResolutions = 640x480\r", SetsNothing, ""},
        ReadCase{"lone_cr_before_crlf", "SupportedResolutions = 640x480\r\r\n", SetsNothing, ""},
        ReadCase{"ctrl_z_ends_the_file", "SupportedResolutions = 640x480\r\n\x1ASupportedResolutions = 800x600\r\n",
                 "640x480", "640x480"},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBFSupportedResolutions = 640x480\r\n", SetsNothing, SetsNothing},
        // Each size once, where first listed, however it is spelled; native first.
        ReadCase{"repeats_in_other_spellings",
                 "SupportedResolutions = 800x600, 640X480, +800x+600, NATIVE,640x480 , native, 800X600",
                 "native, 800x600, 640x480", "native, 800x600, 640x480"},
        ReadCase{"repeats_after_a_bad_entry", "SupportedResolutions = 800x600, 1x0, 640x480, 800x600, 640x480",
                 SetsNothing, "800x600, 640x480"}),
    [](const testing::TestParamInfo<ReadCase>& c) { return c.param.name; });

// Whether `after` allows `size` explicitly and all that `before` allows.
bool allowsAllOf(const renderer::AllowedSizes& after, const renderer::AllowedSizes& before, const TResolution& size)
{
    return after.listsExplicitly(size) && (after.native || !before.native) &&
           std::all_of(before.sizes.begin(), before.sizes.end(),
                       [&after](const auto& listed) { return after.listsExplicitly({listed.first, listed.second}); });
}

struct EditCase {
    const char* name;
    std::string earlier;  // a file the process reads before this one
    std::string before;
    std::optional<std::string> after;  // nullopt: the file is not written
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class RendererEdit : public testing::TestWithParam<EditCase> {};

TEST_P(RendererEdit, AllowsTheSizeUnderBothReadingsAndKeepsEveryOtherByte)
{
    const EditCase& c = GetParam();
    const std::string_view earlierText = c.earlier;
    const renderer::BothReadings earlier = renderer::allowedBy(std::span(&earlierText, 1));
    const std::optional<std::string> edited = renderer::withSizeAllowed(c.before, earlier, Chosen);
    EXPECT_EQ(edited, c.after);
    const renderer::ListedBefore listed{earlier.upTo0_5->listsExplicitly(Chosen),
                                        earlier.from0_6->listsExplicitly(Chosen)};
    EXPECT_EQ(renderer::allowsUnderBoth(c.before, listed, Chosen), !c.after.has_value());
    const std::string_view before = c.before;
    const std::string_view after = edited ? std::string_view(*edited) : before;
    for (const Reading reading : {Reading::UpTo0_5, Reading::From0_6}) {
        EXPECT_TRUE(allowsAllOf(renderer::allowedBy(std::span(&after, 1), earlier).under(reading),
                                renderer::allowedBy(std::span(&before, 1), earlier).under(reading), Chosen))
            << "reading " << static_cast<int>(reading);
    }
}

const std::string AddedLine = "SupportedResolutions = native, 640x480, 800x600, 1024x768, 1280x1024";

INSTANTIATE_TEST_SUITE_P(
    Files, RendererEdit,
    testing::Values(
        // A last line that both readings take alike gets the size.
        EditCase{"good_line", "", "[Settings]\r\nSupportedResolutions = 640x480, 800x600\r\n",
                 "[Settings]\r\nSupportedResolutions = 640x480, 800x600, 1280x1024\r\n"},
        EditCase{"hash_comment", "", "SupportedResolutions = 640x480, 800x600   # as shipped\r\nCpuAffinity = 1\r\n",
                 "SupportedResolutions = 640x480, 800x600, 1280x1024   # as shipped\r\nCpuAffinity = 1\r\n"},
        EditCase{"semicolon_comment", "", "SupportedResolutions=640x480,800x600;x\n",
                 "SupportedResolutions=640x480,800x600, 1280x1024;x\n"},
        EditCase{"default", "", "supportedresolutions=default\r\n",
                 "supportedresolutions=native, 640x480, 800x600, 1024x768, 1280x1024\r\n"},
        EditCase{"void_then_good", "",
                 "SupportedResolutions = 640x480, 1280x0\nSupportedResolutions = native, 800x600\n",
                 "SupportedResolutions = 640x480, 1280x0\nSupportedResolutions = native, 800x600, 1280x1024\n"},
        EditCase{"no_final_newline", "", "supportedresolutions = 640X480", "supportedresolutions = 640X480, 1280x1024"},
        EditCase{"ctrl_z_after_a_good_line", "", "SupportedResolutions = 640x480\r\n\x1Ajunk",
                 "SupportedResolutions = 640x480, 1280x1024\r\n\x1Ajunk"},
        // A last line that the readings take apart: one line after it with
        // what either allowed and the size.
        EditCase{"good_then_bad", "", "SupportedResolutions = 800x600\nSupportedResolutions = 640x480, 1280x0\n",
                 "SupportedResolutions = 800x600\nSupportedResolutions = 640x480, 1280x0\n"
                 "SupportedResolutions = 800x600, 640x480, 1280x1024\n"},
        EditCase{"none", "", "SupportedResolutions = none\r\n", "SupportedResolutions = none\r\n" + AddedLine + "\r\n"},
        EditCase{"default_among_others", "", "SupportedResolutions = default, 1280x1024\r\n",
                 "SupportedResolutions = default, 1280x1024\r\n" + AddedLine + "\r\n"},
        EditCase{"parameter", "", "SupportedResolutions = 640x480 (menus)\n",
                 "SupportedResolutions = 640x480 (menus)\nSupportedResolutions = 640x480, 1280x1024\n"},
        EditCase{"default_with_a_parameter", "SupportedResolutions = 800x600", "SupportedResolutions = default (x)\n",
                 "SupportedResolutions = default (x)\nSupportedResolutions = 800x600, 1280x1024\n"},
        EditCase{"nul_in_the_name", "", "SupportedResolutions"s + '\0' + "x = 640x480\n",
                 "SupportedResolutions"s + '\0' + "x = 640x480, 1280x1024\n"},
        EditCase{"blanks_only", "SupportedResolutions = 800x600", "SupportedResolutions =  ; later\n",
                 "SupportedResolutions =  ; later\nSupportedResolutions = 800x600, 1280x1024\n"},
        EditCase{"lone_cr_stays_text", "", "CpuAffinity = 1\nSupportedResolutions = 640x480\r",
                 "CpuAffinity = 1\nSupportedResolutions = 640x480\r\r\n" + AddedLine + "\n"},
        EditCase{"line_goes_before_ctrl_z", "", "SupportedResolutions = none\n\x1ASupportedResolutions = 1x1\n",
                 "SupportedResolutions = none\n" + AddedLine + "\n\x1ASupportedResolutions = 1x1\n"},
        EditCase{"line_without_end_before_ctrl_z", "", "CpuAffinity = 1\x1A",
                 "CpuAffinity = 1\r\n" + AddedLine + "\r\n\x1A"},
        // No line sets the list: one is added with what the process had.
        EditCase{"empty", "", "", AddedLine + "\r\n"},
        EditCase{"other_settings", "SupportedResolutions = 1600x1200", "[DDrawCompat]\nCpuAffinity = 1\n",
                 "[DDrawCompat]\nCpuAffinity = 1\nSupportedResolutions = 1600x1200, 1280x1024\n"},
        EditCase{"nothing_after_equals", "", "SupportedResolutions =\n", "SupportedResolutions =\n" + AddedLine + "\n"},
        EditCase{"byte_order_mark", "", "\xEF\xBB\xBFSupportedResolutions = 640x480\r\n",
                 "\xEF\xBB\xBFSupportedResolutions = 640x480\r\n" + AddedLine + "\r\n"},
        // Listed already under both readings: not written.
        EditCase{"listed_already", "", "SupportedResolutions = native, 1280X1024\r\n", std::nullopt},
        EditCase{"listed_with_a_sign", "", "SupportedResolutions = +1280x+1024, 640x480\r\n", std::nullopt},
        EditCase{"listed_by_an_earlier_file", "SupportedResolutions = 1280x1024", "CpuAffinity = 1\n", std::nullopt},
        EditCase{"listed_by_both_differently", "SupportedResolutions = 1280x1024",
                 "SupportedResolutions = 1280x1024, 1x0\n", std::nullopt},
        // Listed under one reading only.
        EditCase{"listed_under_0_6_only", "", "SupportedResolutions = 1280x1024, 1280x0\n",
                 "SupportedResolutions = 1280x1024, 1280x0\nSupportedResolutions = native, 640x480, 800x600, "
                 "1024x768, 1280x1024\n"},
        EditCase{"earlier_file_lists_it_under_0_6_only", "SupportedResolutions = 1280x1024, none", "",
                 AddedLine + "\r\n"},
        // The line added lists each size once, 0.5's first, however each file spells it.
        EditCase{"readings_apart_with_the_same_sizes", "",
                 "SupportedResolutions = 800x600, +640x480\nSupportedResolutions = 640X480, 800x600, 800x+600, 1x0\n",
                 "SupportedResolutions = 800x600, +640x480\nSupportedResolutions = 640X480, 800x600, 800x+600, 1x0\n"
                 "SupportedResolutions = 800x600, 640x480, 1280x1024\n"},
        EditCase{"earlier_file_and_this_one_list_the_same_sizes", "SupportedResolutions = native, 1600x1200, 800x600",
                 "SupportedResolutions = 800X600, 1600x1200, 1x0\r\n",
                 "SupportedResolutions = 800X600, 1600x1200, 1x0\r\n"
                 "SupportedResolutions = native, 1600x1200, 800x600, 1280x1024\r\n"},
        // A line added takes the file's line end, told by its first line, empty or not.
        EditCase{"crlf_after_an_empty_first_line", "", "\r\nSupportedResolutions = none\r\n",
                 "\r\nSupportedResolutions = none\r\n" + AddedLine + "\r\n"},
        EditCase{"lf_after_an_empty_first_line", "", "\nSupportedResolutions = none\n",
                 "\nSupportedResolutions = none\n" + AddedLine + "\n"}),
    [](const testing::TestParamInfo<EditCase>& c) { return c.param.name; });

// Merging keeps this list's order, then the other's new sizes in theirs,
// each once, whatever repeats either holds.
TEST(RendererSizes, AddingAListKeepsEachSizeOnceWhereFirstListed)
{
    renderer::AllowedSizes sizes{false, {{800, 600}, {640, 480}}};
    sizes.add(renderer::AllowedSizes{true, {{640, 480}, {1024, 768}, {800, 600}, {1024, 768}, {1, 65535}}});
    EXPECT_EQ(sizes.list(), "native, 800x600, 640x480, 1024x768, 1x65535");
    sizes.add(TResolution{1024, 768});
    sizes.add(TResolution{65535, 1});
    EXPECT_EQ(sizes.list(), "native, 800x600, 640x480, 1024x768, 1x65535, 65535x1");
}

// A list far longer than any above, each size listed twice, the second
// time in another spelling and in another order: read, and read into the
// line a save adds, each size stays once, where first listed.
TEST(RendererSizes, LongListWithRepeatsKeepsEachSizeOnceWhereFirstListed)
{
    std::string list;
    std::string expected;
    constexpr int Count = 3000;
    for (int i = 0; i < Count; ++i) {
        const std::string entry = std::to_string(1000 + (i * 7919) % Count) + "x" + std::to_string(100 + i % 7);
        list += entry + ", ";
        expected += (expected.empty() ? "" : ", ") + entry;
    }
    for (int i = Count - 1; i >= 0; --i) {
        list += "+" + std::to_string(1000 + (i * 7919) % Count) + "X" + std::to_string(100 + i % 7) + ", ";
    }
    const std::string alike = "SupportedResolutions = " + list.substr(0, list.size() - 2) + "\n";
    EXPECT_EQ(readAs(alike, Reading::UpTo0_5), expected);
    EXPECT_EQ(readAs(alike, Reading::From0_6), expected);
    // With a trailing comma 0.5 ignores the line: the line added lists what
    // the default gave it, and then all of these.
    const std::string apart = "SupportedResolutions = " + list + "\n";
    const std::optional<std::string> edited =
        renderer::withSizeAllowed(apart, renderer::defaultReadings(), Chosen);
    EXPECT_EQ(edited, apart + "SupportedResolutions = " + Default + ", " + expected + ", 1280x1024\n");
}

struct SpliceCase {
    const char* name;
    renderer::Splice splice;
    std::string before;
    std::string after;
    bool turns;  // whether `after` is `before` with the splice made
};

void PrintTo(const SpliceCase& c, std::ostream* out) { *out << c.name; }

class RendererSplice : public testing::TestWithParam<SpliceCase> {};

// A failed save puts a file back only where it still holds what the save
// made of it: a change of another program's, of the same length too, is
// told apart.
TEST_P(RendererSplice, TellsTheEditedBytesFromAnyOthers)
{
    const SpliceCase& c = GetParam();
    EXPECT_EQ(c.splice.turns(c.before, c.after), c.turns);
    if (c.splice.at + c.splice.removed <= c.before.size()) {  // a splice that fits the text
        EXPECT_EQ(c.splice.appliedTo(c.before) == c.after, c.turns);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RendererSplice,
    testing::Values(SpliceCase{"inserted", {7, 0, ", 9x9"}, "L = 1x1\n", "L = 1x1, 9x9\n", true},
                    SpliceCase{"replaced", {4, 7, "a, b"}, "L = default\n", "L = a, b\n", true},
                    SpliceCase{"at_the_start", {0, 0, "x"}, "abc", "xabc", true},
                    SpliceCase{"at_the_end", {3, 0, "\r\nL = 1x1\r\n"}, "abc", "abc\r\nL = 1x1\r\n", true},
                    SpliceCase{"into_nothing", {0, 0, "L = 1x1\r\n"}, "", "L = 1x1\r\n", true},
                    SpliceCase{"byte_before_changed", {7, 0, ", 9x9"}, "L = 1x1\n", "L = 1x2, 9x9\n", false},
                    SpliceCase{"inserted_byte_changed", {7, 0, ", 9x9"}, "L = 1x1\n", "L = 1x1, 9x8\n", false},
                    SpliceCase{"byte_after_changed", {7, 0, ", 9x9"}, "L = 1x1\n", "L = 1x1, 9x9\r", false},
                    SpliceCase{"one_byte_more", {7, 0, ", 9x9"}, "L = 1x1\n", "L = 1x1, 9x9\n\n", false},
                    SpliceCase{"as_before", {7, 0, ", 9x9"}, "L = 1x1\n", "L = 1x1\n", false},
                    SpliceCase{"beyond_the_text", {7, 3, ""}, "L = 1x1\n", "L = 1x1", false}),
    [](const testing::TestParamInfo<SpliceCase>& c) { return c.param.name; });

}  // namespace
