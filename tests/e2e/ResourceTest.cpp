// What the built .exe carries, read the way Windows reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Driver.h"

namespace {

class ResourceTest : public testing::Test {
protected:
    HMODULE program = LoadLibraryExA((testProgramFolder() + "\\ResolutionChanger.exe").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    void TearDown() override { FreeLibrary(program); }

    std::string resourceText(LPCSTR name, LPCSTR type) const
    {
        const HRSRC found = FindResourceA(program, name, type);
        if (found == nullptr) {
            return {};
        }
        const auto* data = static_cast<const char*>(LockResource(LoadResource(program, found)));
        return {data, SizeofResource(program, found)};
    }
};

TEST_F(ResourceTest, ManifestIsEmbeddedWhereWindowsLooksForIt)
{
    ASSERT_NE(program, nullptr);
    const std::string manifest = resourceText(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos);
    // Classic controls: no visual styles that would drop the coloured captions.
    EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos);
}

TEST_F(ResourceTest, BannerIsA256ColourBitmapOf400By42)
{
    ASSERT_NE(program, nullptr);
    const std::string bitmap = resourceText(MAKEINTRESOURCEA(100), MAKEINTRESOURCEA(2));
    ASSERT_GE(bitmap.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header{};
    std::memcpy(&header, bitmap.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 400);
    EXPECT_EQ(header.biHeight, 42);
    EXPECT_EQ(header.biBitCount, 8);
}

TEST_F(ResourceTest, IconHasThreeSizesInSixteenAndTwoHundredFiftySixColours)
{
    ASSERT_NE(program, nullptr);
    const std::string group = resourceText(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14));
    ASSERT_GE(group.size(), 6U);
    const auto count = static_cast<unsigned char>(group[4]);
    ASSERT_EQ(group.size(), 6U + 14U * count);
    std::set<std::pair<int, int>> sizesAndDepths;
    for (unsigned i = 0; i < count; ++i) {
        const char* entry = group.data() + 6 + 14 * i;
        const int size = static_cast<unsigned char>(entry[0]);
        const int depth = static_cast<unsigned char>(entry[6]);
        sizesAndDepths.insert({size, depth});
    }
    EXPECT_EQ(sizesAndDepths, (std::set<std::pair<int, int>>{{16, 4}, {32, 4}, {48, 4}, {16, 8}, {32, 8}, {48, 8}}));
}

}  // namespace
