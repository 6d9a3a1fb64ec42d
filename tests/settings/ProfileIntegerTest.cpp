#include <gtest/gtest.h>

#include <string>

#include "settings/ProfileInteger.h"

namespace {

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> expected;
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ProfileIntegerRule : public testing::TestWithParam<IntegerCase> {};

TEST_P(ProfileIntegerRule, ConvertsOrRefuses)
{
    EXPECT_EQ(parseProfileInteger(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileIntegerRule, testing::Values(
    IntegerCase{"800", 800},
    IntegerCase{"+800", 800},
    IntegerCase{"-800", -800},
    IntegerCase{"0", 0},
    IntegerCase{"-0", 0},
    IntegerCase{"000000000000001024", 1024},
    IntegerCase{"   1024", 1024},
    IntegerCase{"2147483647", 2147483647},
    IntegerCase{"-2147483648", -2147483647 - 1},
    IntegerCase{"2147483648", std::nullopt},
    IntegerCase{"-2147483649", std::nullopt},
    IntegerCase{"99999999999999999999", std::nullopt},
    IntegerCase{"0x320", 800},
    IntegerCase{"0X320", 800},
    IntegerCase{"$320", 800},
    IntegerCase{"$abCDef", 0xABCDEF},
    IntegerCase{"$FFFFFFFF", -1},
    IntegerCase{"0xFFFFFFFF", -1},
    IntegerCase{"$80000000", -2147483647 - 1},
    IntegerCase{"$100000000", std::nullopt},  // nine digits
    IntegerCase{"  $320", 800},
    IntegerCase{"  0x320", std::nullopt},     // only a leading "0x" counts
    IntegerCase{"-$320", std::nullopt},
    IntegerCase{"0x", std::nullopt},          // too short to be a prefix: "0x" itself
    IntegerCase{"$", std::nullopt},
    IntegerCase{"0x$1", std::nullopt},
    IntegerCase{"$G", std::nullopt},
    IntegerCase{"800px", std::nullopt},
    IntegerCase{"800 ", std::nullopt},
    IntegerCase{"800 ;comment", std::nullopt},
    IntegerCase{"\t800", std::nullopt},       // only spaces are skipped
    IntegerCase{"8 00", std::nullopt},
    IntegerCase{"", std::nullopt},
    IntegerCase{"   ", std::nullopt},
    IntegerCase{"-", std::nullopt},
    IntegerCase{"+", std::nullopt},
    IntegerCase{"+-1", std::nullopt},
    IntegerCase{"1e3", std::nullopt}));

TEST(ProfileIntegerOr, FallsBackForMissingOrMalformedValues)
{
    EXPECT_EQ(profileIntegerOr(std::nullopt, 640), 640);
    EXPECT_EQ(profileIntegerOr("", 640), 640);
    EXPECT_EQ(profileIntegerOr("800px", 640), 640);
    EXPECT_EQ(profileIntegerOr("1024", 640), 1024);
}

TEST(ProfileIntegerOr, SeesOnlyWhatTheReadBufferHolds)
{
    // 1023 characters fit; the 1024th is cut off.
    const std::string padded = std::string(1019, ' ') + "1024";
    EXPECT_EQ(padded.size(), 1023U);
    EXPECT_EQ(profileIntegerOr(padded, 640), 1024);
    EXPECT_EQ(profileIntegerOr(" " + padded, 640), 102);
    EXPECT_EQ(profileIntegerOr(std::string(1024, ' ') + "1024", 640), 640);
    // The buffer is a C string: a NUL ends it.
    EXPECT_EQ(profileIntegerOr(std::string("800\0junk", 8), 640), 800);
}

}  // namespace
