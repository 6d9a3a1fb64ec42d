// The renderer's list of allowed sizes: each file as the tool edits it, byte
// for byte, then read back as the renderer reads it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/RendererList.h"

#include <set>

namespace {

using Sizes = std::set<std::pair<int, int>>;

Sizes sizesOf(const renderer::AllowedSizes& allowed) { return {allowed.sizes.begin(), allowed.sizes.end()}; }
constexpr TResolution Chosen{1280, 1024};

struct Case {
    const char* name;
    std::string before;
    std::optional<std::string> after;  // nullopt: the file is not written
    bool native;                       // what the renderer then allows
    Sizes sizes;
};

class RendererEdit : public testing::TestWithParam<Case> {};

TEST_P(RendererEdit, AddsTheSizeAndKeepsEveryOtherByte)
{
    const Case& c = GetParam();
    EXPECT_EQ(renderer::withSizeAdded(c.before, Chosen), c.after);
    const std::optional<renderer::AllowedSizes> allowed = renderer::setIn(c.after.value_or(c.before));
    ASSERT_TRUE(allowed.has_value());
    EXPECT_EQ(allowed->native, c.native);
    EXPECT_EQ(sizesOf(*allowed), c.sizes);
}

const Sizes Shipped{{640, 480}, {800, 600}, {1280, 1024}};
const Sizes Default{{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};

INSTANTIATE_TEST_SUITE_P(
    Table, RendererEdit,
    testing::Values(
        Case{"good_line", "[Settings]\r\nSupportedResolutions = 640x480, 800x600\r\n",
             "[Settings]\r\nSupportedResolutions = 640x480, 800x600, 1280x1024\r\n", false, Shipped},
        Case{"hash_comment", "SupportedResolutions = 640x480, 800x600   # as shipped\r\nCpuAffinity = 1\r\n",
             "SupportedResolutions = 640x480, 800x600, 1280x1024   # as shipped\r\nCpuAffinity = 1\r\n", false,
             Shipped},
        Case{"semicolon_comment", "SupportedResolutions=640x480,800x600;x\n",
             "SupportedResolutions=640x480,800x600, 1280x1024;x\n", false, Shipped},
        Case{"default", "supportedresolutions=default\r\n",
             "supportedresolutions=native, 640x480, 800x600, 1024x768, 1280x1024\r\n", true, Default},
        // A bad entry voids the first line; the good one after it is edited.
        Case{"void_then_good", "SupportedResolutions = 640x480, 1280x0\nSupportedResolutions = native, 800x600\n",
             "SupportedResolutions = 640x480, 1280x0\nSupportedResolutions = native, 800x600, 1280x1024\n", true,
             Sizes{{800, 600}, {1280, 1024}}},
        // A good line, then a void one that the renderer passes over.
        Case{"good_then_void", "SupportedResolutions = 800x600\nSupportedResolutions = default, 1280x1024\n",
             "SupportedResolutions = 800x600, 1280x1024\nSupportedResolutions = default, 1280x1024\n", false,
             Sizes{{800, 600}, {1280, 1024}}},
        Case{"lower_case_name_upper_case_sizes", "supportedresolutions = 640X480, 800X600\n",
             "supportedresolutions = 640X480, 800X600, 1280x1024\n", false, Shipped},
        Case{"no_final_newline", "SupportedResolutions = 640x480, 800x600",
             "SupportedResolutions = 640x480, 800x600, 1280x1024", false, Shipped},
        Case{"listed_already", "SupportedResolutions = native, 1280X1024\r\n", std::nullopt, true,
             Sizes{{1280, 1024}}},
        Case{"listed_with_a_sign", "SupportedResolutions = +1280x+1024, 640x480\r\n", std::nullopt, false,
             Sizes{{1280, 1024}, {640, 480}}}),
    [](const testing::TestParamInfo<Case>& c) { return c.param.name; });

TEST(RendererList, FileWithoutAGoodLineGetsOneAtItsEnd)
{
    struct AddCase {
        std::string before;
        std::string after;
    };
    const renderer::AllowedSizes inherited = renderer::defaultSizes();
    for (const AddCase& c : {
             AddCase{"", "SupportedResolutions = native, 640x480, 800x600, 1024x768, 1280x1024\r\n"},
             AddCase{"[DDrawCompat]\nCpuAffinity = 1\n",
                     "[DDrawCompat]\nCpuAffinity = 1\nSupportedResolutions = native, 640x480, 800x600, 1024x768, "
                     "1280x1024\n"},
             AddCase{"CpuAffinity = 1\r\n; SupportedResolutions = 1280x1024",
                     "CpuAffinity = 1\r\n; SupportedResolutions = 1280x1024\r\nSupportedResolutions = native, "
                     "640x480, 800x600, 1024x768, 1280x1024\r\n"},
         }) {
        EXPECT_EQ(renderer::withSizeAdded(c.before, Chosen), std::nullopt);
        const std::string after = renderer::withLineAdded(c.before, inherited, Chosen);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(sizesOf(*renderer::setIn(after)), Default);
    }
}

// The renderer's own examples: the file's line, and what it allows.
TEST(RendererList, ReadsAsTheRendererReads)
{
    EXPECT_EQ(renderer::setIn("; nothing here\r\n"), std::nullopt);
    EXPECT_EQ(renderer::setIn("SupportedResolutions = default, 1280x1024"), std::nullopt);
    EXPECT_EQ(renderer::setIn("SupportedResolutions = 640x480, 1280x0"), std::nullopt);
    EXPECT_EQ(renderer::setIn("SupportedResolutions = 640x480,,800x600"), std::nullopt);
    EXPECT_EQ(renderer::setIn("SupportedResolutions = 65536x480"), std::nullopt);
    EXPECT_EQ(renderer::setIn("SupportedResolutions 640x480"), std::nullopt);
    EXPECT_EQ(sizesOf(*renderer::setIn(" \tSUPPORTEDRESOLUTIONS\t= 640x480 ; x")), (Sizes{{640, 480}}));
    const std::string_view machine = "SupportedResolutions = 1600x1200\n";
    const std::string_view user = "SupportedResolutions = 800x600\n";
    const std::string_view none;
    const std::array<std::string_view, 3> files{machine, user, none};
    EXPECT_EQ(sizesOf(renderer::allowedBy(files)), (Sizes{{800, 600}}));
    EXPECT_EQ(renderer::allowedBy(std::span<const std::string_view>()).list, renderer::defaultSizes().list);
}

}  // namespace
