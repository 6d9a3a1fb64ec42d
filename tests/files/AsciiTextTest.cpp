// Letter case as the game's and the renderer's files know it: A to Z only,
// whatever the code page or the C library's locale.
#include <gtest/gtest.h>

#include "files/AsciiText.h"

namespace {

TEST(AsciiText, LowersAToZAndNothingElse)
{
    // The letters at both ends, the bytes just outside them, and bytes that
    // are capitals in Windows-1252 (À, É) or start a UTF-8 sequence.
    EXPECT_EQ(ascii::lowered("AZ@[`{az"), "az@[`{az");
    EXPECT_EQ(ascii::lowered("\xC0\xC9\xC3\x89"), "\xC0\xC9\xC3\x89");
}

TEST(AsciiText, NamesMatchWhateverTheirCase)
{
    EXPECT_TRUE(ascii::sameName("ZOOM.EXE", "zoom.exe"));
    EXPECT_TRUE(ascii::sameName("ScreenWidth", "SCREENWIDTH"));
    EXPECT_FALSE(ascii::sameName("\xC9", "\xE9")) << "É and é are different names to the game";
    EXPECT_FALSE(ascii::sameName("Video", "Video ")) << "a name is compared whole";
    EXPECT_FALSE(ascii::sameName("[", "{")) << "a byte outside A to Z keeps its value";
}

}  // namespace
