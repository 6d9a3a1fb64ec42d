// What the built .exe carries, read the way Windows reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Driver.h"
#include "tests/files/TempFolder.h"
#include "version.h"

namespace {

class ResourceTest : public testing::Test {
protected:
    static std::string resourceText(LPCSTR name, LPCSTR type) { return programResource(name, type); }
};

TEST_F(ResourceTest, ManifestIsEmbeddedWhereWindowsLooksForIt)
{
    const std::string manifest = resourceText(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"" RC_VERSION_TEXT ".0\""), std::string::npos) << "the build's version";
    // Classic controls: no visual styles that would drop the coloured captions.
    EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos);

    // The Windows it is made for: 7, 8, 8.1 and 10/11, and no other.
    std::set<std::string> supported;
    for (std::size_t at = manifest.find("<supportedOS Id=\""); at != std::string::npos;
         at = manifest.find("<supportedOS Id=\"", at + 1)) {
        supported.insert(manifest.substr(at + 17, 38));
    }
    EXPECT_EQ(supported, (std::set<std::string>{
                             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
                             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
                             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
                         }));
}

TEST_F(ResourceTest, BannerIsA256ColourBitmapOf400By42)
{
    const std::string bitmap = resourceText(MAKEINTRESOURCEA(100), MAKEINTRESOURCEA(2));
    ASSERT_GE(bitmap.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header{};
    std::memcpy(&header, bitmap.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 400);
    EXPECT_EQ(header.biHeight, 42);
    EXPECT_EQ(header.biBitCount, 8);
}

// Today's 16 and 256 colours at 16, 32 and 48 pixels, and full colour at
// every size that a title bar, a task bar or Explorer asks for at 100% to
// 200% and in its large views: from 40 pixels up PNG-compressed.
TEST_F(ResourceTest, IconHasEverySizeInFullColourBesideItsOldOnes)
{
    const std::string group = resourceText(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14));
    ASSERT_GE(group.size(), 6U);
    const auto count = static_cast<unsigned char>(group[4]);
    ASSERT_EQ(group.size(), 6U + 14U * count);
    std::set<std::pair<int, int>> sizesAndDepths;
    for (unsigned i = 0; i < count; ++i) {
        const char* entry = group.data() + 6 + 14 * i;
        const int size = static_cast<unsigned char>(entry[0]) == 0 ? 256 : static_cast<unsigned char>(entry[0]);
        const int depth = static_cast<unsigned char>(entry[6]);
        sizesAndDepths.insert({size, depth});
        WORD id = 0;
        std::memcpy(&id, entry + 12, sizeof id);
        const std::string image = resourceText(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3));
        SCOPED_TRACE(std::to_string(size) + " pixels, " + std::to_string(depth) + " bits");
        if (depth == 32 && size >= 40) {
            EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
        } else {
            ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
            BITMAPINFOHEADER header{};
            std::memcpy(&header, image.data(), sizeof header);
            EXPECT_EQ(header.biWidth, size);
            EXPECT_EQ(header.biBitCount, depth);
        }
    }
    EXPECT_EQ(sizesAndDepths, (std::set<std::pair<int, int>>{
                                  {16, 4}, {32, 4}, {48, 4}, {16, 8}, {32, 8}, {48, 8},
                                  {16, 32}, {20, 32}, {24, 32}, {32, 32}, {40, 32}, {48, 32}, {64, 32}, {256, 32}}));
}

// The version resource, read back as Explorer's Properties page reads it.
class VersionResourceTest : public testing::Test {
protected:
    std::vector<char> info;

    void SetUp() override
    {
        const std::string program = testProgramFolder() + "\\ResolutionChanger.exe";
        DWORD ignored = 0;
        info.resize(GetFileVersionInfoSizeA(program.c_str(), &ignored));
        ASSERT_FALSE(info.empty()) << "no version resource";
        ASSERT_TRUE(GetFileVersionInfoA(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    }

    std::string value(const std::string& name)
    {
        char* text = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(info.data(), ("\\StringFileInfo\\040904E4\\" + name).c_str(),
                            reinterpret_cast<void**>(&text), &length) ||
            length == 0) {
            return {};
        }
        return {text, length - 1};  // without its NUL
    }
};

TEST_F(VersionResourceTest, NamesTheProgramItsMakerAndTheBuildsVersion)
{
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDU);
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(RC_VERSION_MINOR, RC_VERSION_MAJOR)));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, RC_VERSION_PATCH)));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_EQ(length, 4U);
    EXPECT_EQ(translation[0], 0x0409) << "US English";
    EXPECT_EQ(translation[1], 1252) << "the Windows code page";

    EXPECT_EQ(value("FileVersion"), RC_VERSION_TEXT);
    EXPECT_EQ(value("ProductVersion"), RC_VERSION_TEXT);
    EXPECT_EQ(value("FileDescription"), "Ostrel Resolution Changer");
    EXPECT_EQ(value("ProductName"), "Ostrel Resolution Changer");
    EXPECT_EQ(value("CompanyName"), "Ostrel Works");
    EXPECT_EQ(value("OriginalFilename"), "ResolutionChanger.exe");
    EXPECT_NE(value("LegalCopyright").find("Ostrel Works"), std::string::npos);
}

// The window's " Ver. 1.1" is the layout's own text, and stays whatever
// version the build carries; the version is the resource's to tell.
TEST_F(VersionResourceTest, WindowKeepsItsOwnVersionText)
{
    TempFolder game;
    game.write("SUN.INI", "[Video]\r\nScreenWidth=640\r\nScreenHeight=400\r\n");
    GameRegistration registration;
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    const std::string label = textOf(control(window, 103));
    pressKey(VK_ESCAPE);
    EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(label, " Ver. 1.1") << "the build is " << value("FileVersion");
}

}  // namespace
