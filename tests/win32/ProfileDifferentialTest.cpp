// Our reader beside the system's GetPrivateProfileStringA, under the same
// integer rule, over one table of tricky files. Where Wine is known to read
// differently from Windows, the row holds Windows' answer, our reader must
// give it, and the test prints what Wine read instead.
#include <gtest/gtest.h>

#include <windows.h>

#include "settings/ProfileInteger.h"
#include "settings/ProfileText.h"
#include "tests/files/TempFolder.h"

namespace {

using namespace std::string_literals;

struct DifferentialCase {
    const char* name;
    std::string file;
    std::int32_t windowsReads;  // ScreenWidth of Video, fallback 640
    bool wineDiffers;
    friend void PrintTo(const DifferentialCase& c, std::ostream* os) { *os << c.name; }
};

std::int32_t systemRead(const std::string& path)
{
    char value[1024] = {};
    GetPrivateProfileStringA("Video", "ScreenWidth", "", value, sizeof value, path.c_str());
    return profileIntegerOr(std::string_view(value), 640);
}

class ProfileDifferential : public testing::TestWithParam<DifferentialCase> {};

TEST_P(ProfileDifferential, ReadsWhatWindowsReads)
{
    const DifferentialCase& row = GetParam();
    TempFolder folder;
    folder.write("SUN.INI", row.file);
    const std::int32_t ours = profileIntegerOr(profile::readString(row.file, "Video", "ScreenWidth"), 640);
    const std::int32_t system = systemRead(folder.file("SUN.INI"));
    EXPECT_EQ(ours, row.windowsReads);
    if (row.wineDiffers) {
        std::printf("  Wine reads %d here, where Windows reads %d\n", system, row.windowsReads);
    } else {
        EXPECT_EQ(system, ours);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileDifferential, testing::Values(
    DifferentialCase{"crlf", "[Video]\r\nScreenWidth=800\r\n", 800, false},
    DifferentialCase{"lf", "[Video]\nScreenWidth=800\n", 800, false},
    DifferentialCase{"cr", "[Other]\rA=1\r[Video]\rScreenWidth=800\r", 800, false},
    DifferentialCase{"mixed", "[Other]\r\nA=1\n[Video]\rScreenWidth=800\r\n", 800, false},
    DifferentialCase{"no_final_break", "[Video]\r\nScreenWidth=1024", 1024, false},
    DifferentialCase{"names_any_case", "[vIdEo]\r\nSCREENWIDTH=1024\r\n", 1024, false},
    DifferentialCase{"spacing_and_tabs", "  [ Video ]  \r\n\t ScreenWidth \t=\t 1024 \t\r\n", 1024, false},
    DifferentialCase{"duplicate_sections", "[Video]\r\nA=1\r\n[Video]\r\nScreenWidth=1024\r\n", 640, false},
    DifferentialCase{"duplicate_keys", "[Video]\r\nScreenWidth=800\r\nScreenWidth=1024\r\n", 800, false},
    DifferentialCase{"double_quotes", "[Video]\r\nScreenWidth=\"800\"\r\n", 800, false},
    DifferentialCase{"single_quotes", "[Video]\r\nScreenWidth='800'\r\n", 800, false},
    DifferentialCase{"quotes_with_spaces", "[Video]\r\nScreenWidth=\" 800\"\r\n", 800, false},
    DifferentialCase{"semicolon_after_value", "[Video]\r\nScreenWidth=800 ;x\r\n", 640, false},
    DifferentialCase{"comment_line", "[Video]\r\n;ScreenWidth=1024\r\nScreenWidth=800\r\n", 800, false},
    DifferentialCase{"commented_header", ";[Video]\r\nScreenWidth=1\r\n[Video]\r\nScreenWidth=800\r\n", 800, false},
    DifferentialCase{"hash_line", "[Video]\r\n# a note = 1\r\nScreenWidth=800\r\n", 800, false},
    // Wine takes a line without "=" for a key with an empty value.
    DifferentialCase{"line_without_equals", "[Video]\r\nScreenWidth\r\nScreenWidth=800\r\n", 800, true},
    DifferentialCase{"missing_section", "[Audio]\r\nScreenWidth=800\r\n", 640, false},
    DifferentialCase{"missing_key", "[Video]\r\nScreenHeight=600\r\n", 640, false},
    DifferentialCase{"empty_value", "[Video]\r\nScreenWidth=\r\n", 640, false},
    DifferentialCase{"hex_prefix", "[Video]\r\nScreenWidth=0x320\r\n", 800, false},
    DifferentialCase{"dollar_hex", "[Video]\r\nScreenWidth=$320\r\n", 800, false},
    DifferentialCase{"hex_all_ones", "[Video]\r\nScreenWidth=$FFFFFFFF\r\n", -1, false},
    DifferentialCase{"past_32_bits", "[Video]\r\nScreenWidth=4294967296\r\n", 640, false},
    DifferentialCase{"just_past_int_max", "[Video]\r\nScreenWidth=2147483648\r\n", 640, false},
    DifferentialCase{"int_min", "[Video]\r\nScreenWidth=-2147483648\r\n", -2147483647 - 1, false},
    DifferentialCase{"units_after_number", "[Video]\r\nScreenWidth=800px\r\n", 640, false},
    DifferentialCase{"byte_order_mark", "\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\n", 640, true},
    DifferentialCase{"header_without_bracket", "[Video\r\nScreenWidth=800\r\n", 800, true},
    DifferentialCase{"text_after_header", "[Video]x]\r\nScreenWidth=800\r\n", 800, true},
    DifferentialCase{"form_feed_before_value", "[Video]\r\nScreenWidth=\f800\r\n", 640, true}),
    [](const testing::TestParamInfo<DifferentialCase>& row) { return std::string(row.param.name); });

}  // namespace
