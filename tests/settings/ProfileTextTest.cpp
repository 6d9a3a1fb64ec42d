#include <gtest/gtest.h>

#include <array>
#include <string>

#include "settings/ProfileText.h"

namespace {

using namespace std::string_literals;

struct ReadCase {
    const char* name;
    std::string file;
    std::optional<std::string> expected;  // ScreenWidth in Video
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FindsTheValueWindowsFinds)
{
    const std::optional<std::string_view> value = profile::readString(GetParam().file, "Video", "ScreenWidth");
    if (GetParam().expected) {
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, *GetParam().expected);
    } else {
        EXPECT_FALSE(value.has_value()) << "read " << *value;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileRead, testing::Values(
    ReadCase{"plain", "[Video]\r\nScreenWidth=800\r\n", "800"},
    ReadCase{"names_ignore_case", "[video]\nscreenwidth=1024\n", "1024"},
    ReadCase{"blanks_trimmed", " \t[ Video ]\t\n \tScreenWidth \t= \t800 \t\n", "800"},
    ReadCase{"lf_only", "[Other]\nScreenWidth=1\n[Video]\nScreenWidth=2\n", "2"},
    ReadCase{"cr_only", "[Other]\rScreenWidth=1\r[Video]\rScreenWidth=2\r", "2"},
    ReadCase{"mixed_breaks", "[Other]\r\nX=1\r[Video]\nScreenWidth=3", "3"},
    ReadCase{"first_section_only", "[Video]\nA=1\n[Video]\nScreenWidth=2\n", std::nullopt},
    ReadCase{"first_key_wins", "[Video]\nScreenWidth=1\nScreenWidth=2\n", "1"},
    ReadCase{"comment_line", "[Video]\n;ScreenWidth=1\nScreenWidth=2\n", "2"},
    ReadCase{"hash_is_not_comment", "[Video]\n#ScreenWidth=1\nScreenWidth=2\n", "2"},
    ReadCase{"semicolon_after_value", "[Video]\nScreenWidth=800 ;x\n", "800 ;x"},
    ReadCase{"double_quotes", "[Video]\nScreenWidth=\"800\"\n", "800"},
    ReadCase{"single_quotes", "[Video]\nScreenWidth='800'\n", "800"},
    ReadCase{"unmatched_quotes", "[Video]\nScreenWidth=\"800'\n", "\"800'"},
    ReadCase{"lone_quote", "[Video]\nScreenWidth=\"\n", "\""},
    ReadCase{"header_ends_at_first_bracket", "[Video]junk]\nScreenWidth=5\n", "5"},
    ReadCase{"header_without_bracket", "[Video\nScreenWidth=6\n", "6"},
    ReadCase{"line_without_equals", "[Video]\nScreenWidth\nScreenWidth=7\n", "7"},
    ReadCase{"empty_value", "[Video]\nScreenWidth=\n", ""},
    ReadCase{"second_equals_in_value", "[Video]\nScreenWidth=8=9\n", "8=9"},
    ReadCase{"key_before_any_section", "ScreenWidth=1\n[Video]\n", std::nullopt},
    ReadCase{"byte_order_mark", "\xEF\xBB\xBF[Video]\nScreenWidth=1\n", std::nullopt},
    ReadCase{"missing_section", "[Audio]\nScreenWidth=1\n", std::nullopt},
    ReadCase{"missing_key", "[Video]\nScreenHeight=1\n", std::nullopt},
    ReadCase{"empty_file", "", std::nullopt},
    ReadCase{"no_final_break", "[Video]\r\nScreenWidth=1280", "1280"},
    ReadCase{"nul_bytes", "\0\0\n[Video]\nScreenWidth=9\0\n"s, "9\0"s}),
    [](const testing::TestParamInfo<ReadCase>& param) { return param.param.name; });

std::string setVideo(std::string_view file, std::string_view width, std::string_view height)
{
    const std::array<profile::KeyValue, 2> values{{{"ScreenWidth", width}, {"ScreenHeight", height}}};
    return profile::withValues(file, "Video", values);
}

struct EditCase {
    const char* name;
    std::string before;
    std::string after;  // with ScreenWidth=1024 and ScreenHeight=768
    friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class ProfileEdit : public testing::TestWithParam<EditCase> {};

TEST_P(ProfileEdit, ChangesOnlyWhatItMust)
{
    const std::string edited = setVideo(GetParam().before, "1024", "768");
    EXPECT_EQ(edited, GetParam().after);
    EXPECT_EQ(profile::readString(edited, "Video", "ScreenWidth"), "1024");
    EXPECT_EQ(profile::readString(edited, "Video", "ScreenHeight"), "768");
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileEdit, testing::Values(
    EditCase{"values_in_place",
             "; game settings\r\n[Options]\r\nSpeed=3\r\n\r\n[Video]\r\nScreenWidth=640\r\nScreenHeight=400\r\nStretch=yes\r\n",
             "; game settings\r\n[Options]\r\nSpeed=3\r\n\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\nStretch=yes\r\n"},
    EditCase{"spelling_and_spacing_kept",
             "[VIDEO]\n  screenwidth \t=  800  \nSCREENHEIGHT='600'\t\n",
             "[VIDEO]\n  screenwidth \t=  1024  \nSCREENHEIGHT=768\t\n"},
    EditCase{"whole_raw_value_replaced",
             "[Video]\nScreenWidth=800 ;old\nScreenHeight=\n",
             "[Video]\nScreenWidth=1024\nScreenHeight=768\n"},
    EditCase{"height_before_width",
             "[Video]\r\nScreenHeight=400\r\nStretch=yes\r\nScreenWidth=640\r\n",
             "[Video]\r\nScreenHeight=768\r\nStretch=yes\r\nScreenWidth=1024\r\n"},
    EditCase{"only_first_of_duplicates",
             "[Video]\nScreenWidth=1\nScreenWidth=2\nScreenHeight=3\n[Video]\nScreenHeight=4\n",
             "[Video]\nScreenWidth=1024\nScreenWidth=2\nScreenHeight=768\n[Video]\nScreenHeight=4\n"},
    EditCase{"missing_key_after_last_key_line",
             "[Video]\r\nScreenWidth=800\r\nStretch=1\r\n; note\r\n\r\n[Sound]\r\n",
             "[Video]\r\nScreenWidth=1024\r\nStretch=1\r\nScreenHeight=768\r\n; note\r\n\r\n[Sound]\r\n"},
    EditCase{"empty_section_gets_both_keys",
             "[Video]\n[Sound]\nVolume=5\n",
             "[Video]\nScreenWidth=1024\nScreenHeight=768\n[Sound]\nVolume=5\n"},
    EditCase{"section_at_end_without_break",
             "[Sound]\r\nVolume=5\r\n[Video]",
             "[Sound]\r\nVolume=5\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768"},
    EditCase{"key_line_at_end_without_break",
             "[Video]\nScreenWidth=1",
             "[Video]\nScreenWidth=1024\nScreenHeight=768"},
    EditCase{"missing_section_appended",
             "[Sound]\nVolume=5\n",
             "[Sound]\nVolume=5\n[Video]\nScreenWidth=1024\nScreenHeight=768\n"},
    EditCase{"missing_section_no_final_break",
             "[Sound]\rVolume=5",
             "[Sound]\rVolume=5\r[Video]\rScreenWidth=1024\rScreenHeight=768"},
    EditCase{"empty_file_uses_crlf",
             "",
             "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"},
    EditCase{"byte_order_mark_hides_first_header",
             "\xEF\xBB\xBF[Video]\nScreenWidth=1\n",
             "\xEF\xBB\xBF[Video]\nScreenWidth=1\n[Video]\nScreenWidth=1024\nScreenHeight=768\n"},
    EditCase{"insert_keeps_anchor_line_break",
             "[Video]\r\nScreenWidth=1\n\r[Next]\r\n",
             "[Video]\r\nScreenWidth=1024\nScreenHeight=768\n\r[Next]\r\n"},
    EditCase{"binary_junk_kept",
             "\0\xff\x01junk\n[Video]\nScreenWidth=\0\0\nX\0=1\n"s,
             "\0\xff\x01junk\n[Video]\nScreenWidth=1024\nX\0=1\nScreenHeight=768\n"s}),
    [](const testing::TestParamInfo<EditCase>& param) { return param.param.name; });

TEST(ProfileEdit, LongLinesAndLongValuesAreReplacedWhole)
{
    const std::string longValue(2000, '9');
    const std::string junkLine(100000, 'x');
    const std::string before = junkLine + "\n[Video]\nScreenWidth=" + longValue + "\nScreenHeight=1\n" + junkLine;
    const std::string after = setVideo(before, "1600", "1200");
    EXPECT_EQ(after, junkLine + "\n[Video]\nScreenWidth=1600\nScreenHeight=1200\n" + junkLine);
}

TEST(ProfileEdit, SingleKeyLeavesTheOtherAlone)
{
    const std::array<profile::KeyValue, 1> width{{{"ScreenWidth", "1280"}}};
    EXPECT_EQ(profile::withValues("[Video]\nScreenHeight=1024\n", "Video", width),
              "[Video]\nScreenHeight=1024\nScreenWidth=1280\n");
}

}  // namespace
