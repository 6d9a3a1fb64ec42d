#include <gtest/gtest.h>

#include "files/Utf16.h"

namespace {

struct RoundTrip {
    const char* name;
    std::u16string utf16;
    std::string utf8;
    friend void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }
};

class Utf16RoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(Utf16RoundTrip, EachWayAndBack)
{
    EXPECT_EQ(utf8FromUtf16(GetParam().utf16), GetParam().utf8);
    EXPECT_EQ(utf16FromUtf8(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Utf16RoundTrip,
    testing::Values(
        RoundTrip{"ascii", u"C:\\Games\\SUN.INI", "C:\\Games\\SUN.INI"},
        RoundTrip{"western", u"C:\\Donn\u00E9es", "C:\\Donn\xC3\xA9" "es"},
        RoundTrip{"polish", u"C:\\Users\\\u0141ukasz\\\u017Ar\u00F3d\u0142o",
                  "C:\\Users\\\xC5\x81ukasz\\\xC5\xBAr\xC3\xB3" "d\xC5\x82o"},
        RoundTrip{"cyrillic", u"\u0418\u0433\u0440\u044B", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"},
        RoundTrip{"beyond_the_first_plane", u"\U0001F3AE.ini", "\xF0\x9F\x8E\xAE.ini"},
        // The least and the greatest code point of each length.
        RoundTrip{"two_bytes", u"\u0080 \u07FF", "\xC2\x80 \xDF\xBF"},
        RoundTrip{"three_bytes", u"\u0800 \uFFFF", "\xE0\xA0\x80 \xEF\xBF\xBF"},
        RoundTrip{"four_bytes", u"\U00010000 \U0010FFFF", "\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"},
        RoundTrip{"plane_fourteen", u"\U000E0001", "\xF3\xA0\x80\x81"},
        // Windows allows a lone surrogate in a name; it must come back as it was.
        RoundTrip{"lone_high_surrogate", std::u16string{u'a', char16_t{0xD83C}, u'b'}, "a\xED\xA0\xBC" "b"},
        RoundTrip{"lone_low_surrogate", std::u16string{char16_t{0xDF2E}}, "\xED\xBC\xAE"},
        RoundTrip{"surrogates_in_the_wrong_order", std::u16string{char16_t{0xDF2E}, char16_t{0xD83C}},
                  "\xED\xBC\xAE\xED\xA0\xBC"}),
    [](const testing::TestParamInfo<RoundTrip>& param) { return param.param.name; });

TEST(Utf16FromUtf8, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    EXPECT_EQ(utf16FromUtf8("a\x80z"), u"a\uFFFDz");                  // a continuation byte alone
    EXPECT_EQ(utf16FromUtf8("\xBF\x80\xA9"), u"\uFFFD\uFFFD\uFFFD");  // continuation bytes without a lead
    EXPECT_EQ(utf16FromUtf8("\xC3\xA9\xA9"), u"\u00E9\uFFFD");        // one too many after a whole character
    EXPECT_EQ(utf16FromUtf8("\xC3\xC3\xA9"), u"\uFFFD\u00E9");        // a lead byte where its second belongs
    EXPECT_EQ(utf16FromUtf8("\xC0\x80"), u"\uFFFD\uFFFD");            // an overlong NUL
    EXPECT_EQ(utf16FromUtf8("\xE0\x80\xAF"), u"\uFFFD\uFFFD\uFFFD");  // an overlong slash
    EXPECT_EQ(utf16FromUtf8("\xE2\x82"), u"\uFFFD\uFFFD");            // cut short
    EXPECT_EQ(utf16FromUtf8("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD");  // beyond U+10FFFF
    EXPECT_EQ(utf16FromUtf8("\xE9t\xE9"), u"\uFFFDt\uFFFD");          // Western code page bytes
}

}  // namespace
