#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/Resolutions.h"

TEST(Resolutions, RowsAreDistinctAndAscending)
{
    for (std::size_t row = 1; row < Resolutions.size(); ++row) {
        const TResolution& before = Resolutions[row - 1];
        const TResolution& after = Resolutions[row];
        EXPECT_TRUE(before.Width < after.Width || (before.Width == after.Width && before.Height < after.Height))
            << "row " << row;
    }
    EXPECT_EQ(DefaultResolution.Width, 640);
    EXPECT_EQ(DefaultResolution.Height, 400);
}

TEST(Resolutions, CaptionsSpellOutTheirRow)
{
    for (std::size_t row = 0; row < Resolutions.size(); ++row) {
        EXPECT_EQ(Captions[row],
                  std::to_string(Resolutions[row].Width) + " x " + std::to_string(Resolutions[row].Height));
    }
    EXPECT_STREQ(Captions.at(findResolution(1600, 1024).value()), "1600 x 1024");
    EXPECT_STREQ(Captions.at(findResolution(1600, 1200).value()), "1600 x 1200");
}

TEST(Resolutions, CaptionColoursRunFromLimeToRed)
{
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(CaptionColours[row].Red, 0);
        EXPECT_EQ(CaptionColours[row].Green, 255);
    }
    EXPECT_EQ(CaptionColours.back().Red, 255) << "the largest size";
    EXPECT_EQ(CaptionColours.back().Green, 0) << "the largest size";
    for (std::size_t row = 3; row < CaptionColours.size(); ++row) {
        EXPECT_GT(CaptionColours[row].Red, CaptionColours[row - 1].Red) << "row " << row;
        EXPECT_LE(CaptionColours[row].Green, CaptionColours[row - 1].Green) << "row " << row;
        EXPECT_EQ(CaptionColours[row].Blue, 0);
    }
}

TEST(Resolutions, FindMatchesBothWidthAndHeight)
{
    for (std::size_t row = 0; row < Resolutions.size(); ++row) {
        EXPECT_EQ(findResolution(Resolutions[row].Width, Resolutions[row].Height), row);
    }
    // Rows that share a width are told apart by the height.
    for (const TResolution size : {TResolution{1600, 1024}, TResolution{1600, 1200}}) {
        const std::optional<std::size_t> row = findResolution(size.Width, size.Height);
        ASSERT_TRUE(row.has_value()) << size.Height;
        EXPECT_EQ(Resolutions.at(*row).Height, size.Height);
    }
    EXPECT_EQ(findResolution(800, 480), std::nullopt);
    EXPECT_EQ(findResolution(768, 1024), std::nullopt);
    EXPECT_EQ(findResolution(1920, 1080), std::nullopt);
}
