// The window as it stands on screen: frame, client size, every control's
// place, text and kind, at 96 DPI and scaled at 144 DPI; labels as large as
// their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Driver.h"
#include "settings/Resolutions.h"
#include "tests/files/TempFolder.h"

namespace {

struct Expected {
    int id;
    int parentId;  // 0: the window
    RECT place;    // left, top, right, bottom at 96 DPI, in the parent's client area
    const char* text;
    const char* className;
};

RECT box(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

const std::vector<Expected>& expectedControls()
{
    static const std::vector<Expected> controls{
        {101, 0, box(62, 48, 297, 41), "Resolution Changer", "Static"},
        {102, 0, box(63, 88, 287, 16), "[ for Command && Conquer - Tiberian Sun ]", "Static"},
        {103, 0, box(360, 56, 40, 13), " Ver. 1.1", "Static"},
        {104, 0, box(208, 160, 52, 13), "Warning:", "Static"},
        {105, 0, box(208, 176, 105, 13), "Only select resolutions", "Static"},
        {106, 0, box(208, 192, 124, 13), "supported by your monitor!", "Static"},
        {107, 0, box(208, 216, 135, 13), "Use entirely at your own risk.", "Static"},
        {108, 0, box(55, 328, 83, 13), "Brought to you by", "Static"},
        {109, 0, box(144, 328, 93, 13), "Ostrel Works", "Static"},
        {110, 0, box(240, 328, 115, 13), "www.ostrel.example", "Static"},
        {111, 0, box(96, 344, 42, 13), "(c) 2026", "Static"},
        {112, 0, box(144, 344, 22, 13), "Vex", "Static"},
        {113, 0, box(168, 344, 141, 13), "www.ostrel.example/vex", "Static"},
        {IDOK, 0, box(208, 288, 137, 25), "Set Resolution!", "Button"},
        {IDCANCEL, 0, box(209, 256, 135, 23), "Cancel", "Button"},
        {ResolutionBoxId, 0, box(64, 120, 129, 193), "Resolutions ", "OstrelResolutionWindow"},
        {300, ResolutionBoxId, box(8, 16, 113, 17), "640 x 400", "Button"},
        {301, ResolutionBoxId, box(8, 33, 113, 17), "640 x 480", "Button"},
        {302, ResolutionBoxId, box(8, 50, 113, 17), "800 x 600", "Button"},
        {303, ResolutionBoxId, box(8, 67, 113, 17), "960 x 720", "Button"},
        {304, ResolutionBoxId, box(8, 84, 113, 17), "1024 x 768", "Button"},
        {305, ResolutionBoxId, box(8, 101, 113, 17), "1152 x 864", "Button"},
        {306, ResolutionBoxId, box(8, 118, 113, 17), "1280 x 960", "Button"},
        {307, ResolutionBoxId, box(8, 135, 113, 17), "1280 x 1024", "Button"},
        {308, ResolutionBoxId, box(8, 152, 113, 17), "1600 x 1024", "Button"},
        {309, ResolutionBoxId, box(8, 169, 113, 17), "1600 x 1200", "Button"},
        {Panel1Id, 0, box(0, 0, 416, 55), "Panel1", "OstrelResolutionWindow"},
        {BannerId, Panel1Id, box(0, 0, 416, 55), "", "Static"},
    };
    return controls;
}

bool isLabel(int id) { return id >= 101 && id <= 113; }

struct LabelFont {
    int id;
    const char* face;
    int height;  // at 96 DPI, without internal leading
    bool bold;
};

// The labels' fonts, as the layout gives them.
const std::vector<LabelFont>& labelFonts()
{
    static const std::vector<LabelFont> fonts{
        {101, "Arial", 31, true},          {102, "MS Sans Serif", 13, true}, {103, "MS Sans Serif", 11, false},
        {104, "MS Sans Serif", 11, true},  {105, "MS Sans Serif", 11, false}, {106, "MS Sans Serif", 11, false},
        {107, "MS Sans Serif", 11, false}, {108, "MS Sans Serif", 11, false}, {109, "MS Sans Serif", 11, true},
        {110, "MS Sans Serif", 11, false}, {111, "MS Sans Serif", 11, false}, {112, "MS Sans Serif", 11, true},
        {113, "MS Sans Serif", 11, false},
    };
    return fonts;
}

// A font of the layout, made as the program makes it, at `dpi`.
HFONT createLabelFont(const LabelFont& font, int dpi)
{
    return CreateFontA(-(font.height * dpi / 96), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, font.face);
}

// What a text needs on one line, "&&" shown as "&", in the font at `dpi`.
SIZE textExtent(const std::string& text, const LabelFont& font, int dpi)
{
    const HDC screen = GetDC(nullptr);
    const HFONT measured = createLabelFont(font, dpi);
    const HGDIOBJ old = SelectObject(screen, measured);
    RECT extent{};
    DrawTextA(screen, text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(screen, old);
    DeleteObject(measured);
    ReleaseDC(nullptr, screen);
    return {extent.right - extent.left, extent.bottom - extent.top};
}

// Where the text's ink lies when it is drawn as a label draws it, from the
// label's top left corner; a glyph may reach past the text's advance width.
struct Ink {
    int left = 0;
    int right = 0;  // one past the last column with ink
    int bottom = 0;
};

Ink inkOf(const std::string& text, const LabelFont& font, int dpi, SIZE extent)
{
    // Room on every side, for ink on any side of the text's box.
    const int margin = extent.cy;
    const int width = extent.cx + 2 * margin;
    const int height = extent.cy + 2 * margin;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    const HFONT drawn = createLabelFont(font, dpi);
    const HGDIOBJ oldFont = SelectObject(memory, drawn);
    RECT area{0, 0, width, height};
    FillRect(memory, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetTextColor(memory, RGB(255, 255, 255));
    SetBkMode(memory, TRANSPARENT);
    RECT place{margin, margin, margin + extent.cx, margin + extent.cy};
    DrawTextA(memory, text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE | DT_NOCLIP);
    GdiFlush();
    Ink ink{width, 0, 0};
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((pixels[y * width + x] & 0xFFFFFFU) != 0) {
                ink.left = std::min(ink.left, x - margin);
                ink.right = std::max(ink.right, x + 1 - margin);
                ink.bottom = std::max(ink.bottom, y + 1 - margin);
            }
        }
    }
    SelectObject(memory, oldFont);
    DeleteObject(drawn);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ink;
}

std::string classOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

LONG_PTR styleOf(HWND window) { return GetWindowLongPtrA(window, GWL_STYLE); }

class LayoutTest : public testing::Test {
protected:
    TempFolder game;
    GameRegistration registration;

    void SetUp() override { game.write("SUN.INI", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"); }

    // Starts the program with the screen at `dpi`, and sets the screen back
    // to 96 once its window is up.
    [[nodiscard]] std::unique_ptr<Program> startAt(int dpi, HWND& window) const
    {
        setDpi(static_cast<DWORD>(dpi));
        auto program = std::make_unique<Program>(game.path());
        window = program->waitForWindow();
        setDpi(96);
        return program;
    }

    static void setDpi(DWORD dpi)
    {
        HKEY desktop = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &desktop,
                        nullptr);
        RegSetValueExA(desktop, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
        RegCloseKey(desktop);
    }
};

TEST_F(LayoutTest, WindowAndControlsStandWhereTheLayoutPutsThem)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    saveScreenshot(window, testProgramFolder() + "\\screenshot-96dpi.bmp");

    EXPECT_EQ(textOf(window), AppTitle);
    const RECT client = clientRect(window);
    EXPECT_EQ(client.right, 416);
    EXPECT_EQ(client.bottom, 371);
    const LONG_PTR style = styleOf(window);
    EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU));
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

    for (const Expected& expected : expectedControls()) {
        SCOPED_TRACE(expected.text);
        const HWND parent = expected.parentId == 0 ? window : control(window, expected.parentId);
        const HWND child = control(window, expected.id);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(GetParent(child), parent);
        const RECT place = rectIn(parent, child);
        EXPECT_EQ(place.left, expected.place.left);
        EXPECT_EQ(place.top, expected.place.top);
        if (!isLabel(expected.id)) {  // a label's size is its text's
            EXPECT_EQ(place.right, expected.place.right);
            EXPECT_EQ(place.bottom, expected.place.bottom);
        }
        EXPECT_EQ(textOf(child), expected.text);
        EXPECT_EQ(classOf(child), expected.className);
    }
    EXPECT_EQ(control(window, 115), nullptr) << "the CnCNet client's note, with no client";
}

TEST_F(LayoutTest, ControlsHaveTheirKindAndOrder)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);

    // Child i of the group box is the choice for row i, all one group.
    const std::vector<HWND> choices = children(control(window, ResolutionBoxId));
    ASSERT_EQ(choices.size(), 10U);
    for (std::size_t row = 0; row < choices.size(); ++row) {
        EXPECT_EQ(GetDlgCtrlID(choices[row]), FirstChoiceId + static_cast<int>(row));
        EXPECT_EQ(styleOf(choices[row]) & BS_TYPEMASK, BS_AUTORADIOBUTTON);
        EXPECT_EQ((styleOf(choices[row]) & WS_GROUP) != 0, row == 0);
    }
    EXPECT_EQ(textOf(choices[8]), "1600 x 1024");
    EXPECT_EQ(textOf(choices[9]), "1600 x 1200");

    // Enter's default is "Set Resolution!"; "Cancel" stands above it.
    EXPECT_EQ(styleOf(control(window, IDOK)) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(styleOf(control(window, IDCANCEL)) & BS_TYPEMASK, BS_PUSHBUTTON);
    // One ampersand shows: the label keeps the prefix rule that turns "&&" into "&".
    EXPECT_FALSE(styleOf(control(window, 102)) & SS_NOPREFIX);

    // The banner panel lies above the title label it overlaps, and the
    // picture shows a bitmap.
    const std::vector<HWND> top = children(window);
    const auto position = [&](HWND child) { return std::find(top.begin(), top.end(), child) - top.begin(); };
    EXPECT_LT(position(control(window, Panel1Id)), position(control(window, 101)));
    EXPECT_EQ(styleOf(control(window, BannerId)) & SS_TYPEMASK, SS_BITMAP);
    EXPECT_NE(SendMessageA(control(window, BannerId), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

TEST_F(LayoutTest, TextsShowInTheirColoursOnBlack)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);

    constexpr COLORREF TitleBlue = RGB(0, 128, 192);
    constexpr COLORREF White = RGB(255, 255, 255);
    std::vector<std::pair<int, COLORREF>> coloured{
        {101, TitleBlue}, {102, TitleBlue}, {103, TitleBlue}, {104, White},     {105, White},
        {106, White},     {107, White},     {108, TitleBlue}, {109, TitleBlue}, {110, TitleBlue},
        {111, TitleBlue}, {112, TitleBlue}, {113, TitleBlue},
    };
    for (std::size_t row = 0; row < CaptionColours.size(); ++row) {
        const TColour& colour = CaptionColours[row];
        coloured.emplace_back(FirstChoiceId + static_cast<int>(row), RGB(colour.Red, colour.Green, colour.Blue));
    }
    for (const auto& [id, colour] : coloured) {
        SCOPED_TRACE(textOf(control(window, id)));
        const auto inColour = [colour](const std::vector<COLORREF>& pixels) {
            return std::count(pixels.begin(), pixels.end(), colour);
        };
        const auto black = [](const std::vector<COLORREF>& pixels) {
            return std::count(pixels.begin(), pixels.end(), RGB(0, 0, 0));
        };
        const std::vector<COLORREF> pixels =
            screenPixelsOnce(control(window, id), [&](const std::vector<COLORREF>& shown) {
                return inColour(shown) > 10 && black(shown) * 2 > static_cast<std::ptrdiff_t>(shown.size());
            });
        ASSERT_FALSE(pixels.empty());
        EXPECT_GT(inColour(pixels), 10) << "its text in its colour";
        EXPECT_GT(black(pixels) * 2, static_cast<std::ptrdiff_t>(pixels.size())) << "on a black background";
    }
}

TEST_F(LayoutTest, EverythingScalesWithTheScreensDpi)
{
    HWND window = nullptr;
    const auto program = startAt(144, window);
    ASSERT_NE(window, nullptr);
    saveScreenshot(window, testProgramFolder() + "\\screenshot-144dpi.bmp");
    const RECT client = clientRect(window);
    EXPECT_EQ(client.right, 624);
    EXPECT_EQ(client.bottom, 556);
    const RECT ok = rectIn(window, control(window, IDOK));
    EXPECT_EQ(ok.left, 312);
    EXPECT_EQ(ok.top, 432);
    EXPECT_EQ(ok.right, 517);  // (208 + 137) x 1.5, rounded down
    const RECT lastChoice = rectIn(control(window, ResolutionBoxId), control(window, 309));
    EXPECT_EQ(lastChoice.top, 253);  // 169 x 1.5, rounded down
    pressKey(VK_ESCAPE);
    EXPECT_EQ(program->waitForExit(), std::optional<DWORD>(0));
}

// A label at its designed place, as large as its text and every pixel of
// its ink, whatever face stands in for its font.
void expectHoldsItsText(HWND window, HWND label, const LabelFont& font, const RECT& designed, int dpi)
{
    const std::string text = textOf(label);
    SCOPED_TRACE(text);
    const RECT place = rectIn(window, label);
    EXPECT_EQ(place.left, designed.left * dpi / 96);
    EXPECT_EQ(place.top, designed.top * dpi / 96);
    const SIZE extent = textExtent(text, font, dpi);
    const Ink ink = inkOf(text, font, dpi, extent);
    ASSERT_GT(ink.right, 0) << "no ink at all";
    const int width = place.right - place.left;
    EXPECT_GE(width, extent.cx) << "narrower than its text";
    EXPECT_GE(width, ink.right) << "its last glyph is cut";
    EXPECT_LE(width, std::max<int>(extent.cx, ink.right) + 1) << "wider than its text needs";
    EXPECT_GE(ink.left, 0) << "its first glyph is cut";
    EXPECT_EQ(place.bottom - place.top, extent.cy);
    EXPECT_LE(ink.bottom, extent.cy) << "its glyphs are cut below";
    EXPECT_LE(place.right, clientRect(window).right) << "it runs past the window's edge";
}

// Each label stands at the layout's place and holds its whole text: as wide
// as the text's advance and every pixel of its ink, whatever face the system
// gives for the one designed with (scripts/in-plain-prefix runs this where
// Wine's own fonts are missing).
class LabelInkTest : public LayoutTest, public testing::WithParamInterface<int> {};

TEST_P(LabelInkTest, EveryLabelHoldsItsText)
{
    const int dpi = GetParam();
    HWND window = nullptr;
    const auto program = startAt(dpi, window);
    ASSERT_NE(window, nullptr);
    for (const LabelFont& font : labelFonts()) {
        const HWND label = control(window, font.id);
        ASSERT_NE(label, nullptr);
        const auto designed = std::find_if(expectedControls().begin(), expectedControls().end(),
                                           [&](const Expected& expected) { return expected.id == font.id; });
        ASSERT_NE(designed, expectedControls().end());
        expectHoldsItsText(window, label, font, designed->place, dpi);
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, LabelInkTest, testing::Values(96, 144),
                         [](const testing::TestParamInfo<int>& dpi) { return std::to_string(dpi.param) + "dpi"; });

// Within `place` of the window's client area: how many pixels are white,
// and how many are neither white nor a grey (white text on black, smoothed,
// has only those).
struct WhiteOnBlack {
    int white = 0;
    int coloured = 0;
};

WhiteOnBlack whiteOnBlackIn(HWND window, const std::vector<COLORREF>& pixels, const RECT& place)
{
    WhiteOnBlack seen;
    RECT frame{};
    GetWindowRect(window, &frame);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int stride = frame.right - frame.left;
    for (int y = place.top; y < place.bottom; ++y) {
        for (int x = place.left; x < place.right; ++x) {
            const std::size_t at = static_cast<std::size_t>((origin.y - frame.top + y) * stride +
                                                            (origin.x - frame.left + x));
            const COLORREF pixel = at < pixels.size() ? pixels[at] : RGB(255, 0, 0);
            seen.white += pixel == RGB(255, 255, 255) ? 1 : 0;
            seen.coloured += pixel != RGB(255, 255, 255) && GetRValue(pixel) != GetGValue(pixel) ? 1 : 0;
        }
    }
    return seen;
}

// White text on black, like the warning, and some of it there.
void expectWhiteOnBlack(HWND window, const RECT& place)
{
    const std::vector<COLORREF> pixels = screenPixelsOnce(window, [&](const std::vector<COLORREF>& shown) {
        const WhiteOnBlack seen = whiteOnBlackIn(window, shown, place);
        return seen.white > 0 && seen.coloured == 0;
    });
    const WhiteOnBlack seen = whiteOnBlackIn(window, pixels, place);
    EXPECT_GT(seen.white, 0) << "no white ink";
    EXPECT_EQ(seen.coloured, 0) << "not white on black";
}

// The CnCNet client's note: one label a line.
constexpr int FirstClientNoteId = 115;
const std::vector<std::string> ClientNoteLines{"The CnCNet client in this folder", "sets the size each time it starts",
                                               "a game: set the size in its options."};

// Both notes at once: the one for a size outside the ten, with the longest
// pair a file can hold, between the warning and "Cancel"; the CnCNet
// client's between the title line and the warning. All of their ink lies
// inside the window, and neither meets the other or any label.
class NoteInkTest : public LayoutTest, public testing::WithParamInterface<int> {};

TEST_P(NoteInkTest, BothNotesAreShownWhole)
{
    game.write("SUN.INI", "[Video]\r\nScreenWidth=-2147483648\r\nScreenHeight=-2147483648\r\n");
    std::filesystem::create_directory(game.path() / "Resources");
    game.write("Resources\\ClientDefinitions.ini", "[Settings]\r\n");
    const int dpi = GetParam();
    HWND window = nullptr;
    const auto program = startAt(dpi, window);
    ASSERT_NE(window, nullptr);
    const HWND note = control(window, ResolutionNoteId);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(textOf(note), "SUN.INI: -2147483648 x -2147483648");
    const LabelFont font{ResolutionNoteId, "MS Sans Serif", 11, false};
    expectHoldsItsText(window, note, font, box(208, 236, 0, 13), dpi);
    const RECT place = rectIn(window, note);
    EXPECT_GE(place.top, rectIn(window, control(window, 107)).bottom) << "over the warning";
    EXPECT_LE(place.bottom, rectIn(window, control(window, CancelButtonId)).top) << "over Cancel";
    const Ink ink = inkOf(textOf(note), font, dpi, textExtent(textOf(note), font, dpi));
    RecordProperty("InkWidth", std::to_string(ink.right));
    RecordProperty("Room", std::to_string(clientRect(window).right - place.left));
    expectWhiteOnBlack(window, place);

    LONG above = rectIn(window, control(window, 102)).bottom;  // the title line
    for (std::size_t line = 0; line < ClientNoteLines.size(); ++line) {
        const HWND label = control(window, FirstClientNoteId + static_cast<int>(line));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(textOf(label), ClientNoteLines[line]);
        expectHoldsItsText(window, label, font, box(208, 108 + 16 * static_cast<int>(line), 0, 13), dpi);
        const RECT linePlace = rectIn(window, label);
        EXPECT_GE(linePlace.top, above) << "over the line above";
        above = linePlace.bottom;
        expectWhiteOnBlack(window, linePlace);
    }
    EXPECT_LE(above, rectIn(window, control(window, 104)).top) << "over the warning";
    if (dpi == 96 || dpi == 192) {
        saveScreenshot(window, testProgramFolder() + "\\screenshot-notes-" + std::to_string(dpi) + "dpi.bmp");
    }
    pressKey(VK_ESCAPE);
    EXPECT_EQ(program->waitForExit(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Dpi, NoteInkTest, testing::Values(96, 120, 144, 192),
                         [](const testing::TestParamInfo<int>& dpi) { return std::to_string(dpi.param) + "dpi"; });

// The banner as the program carries it: 8-bit colour indices, top row first.
struct Banner {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    [[nodiscard]] COLORREF at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

Banner bannerOfTheProgram()
{
    const std::string bitmap = programResource(MAKEINTRESOURCEA(100), MAKEINTRESOURCEA(2));
    BITMAPINFOHEADER header{};
    std::memcpy(&header, bitmap.data(), sizeof header);
    Banner banner{header.biWidth, header.biHeight, {}};
    const std::size_t colours = header.biClrUsed != 0 ? header.biClrUsed : 256;
    const auto* palette = reinterpret_cast<const unsigned char*>(bitmap.data() + header.biSize);
    const auto* rows = palette + 4 * colours;
    const std::size_t stride = (static_cast<std::size_t>(banner.width) + 3) & ~std::size_t{3};
    for (int y = 0; y < banner.height; ++y) {
        const unsigned char* row = rows + stride * static_cast<std::size_t>(banner.height - 1 - y);  // bottom up
        for (int x = 0; x < banner.width; ++x) {
            const unsigned char* colour = palette + 4 * row[x];
            banner.pixels.push_back(RGB(colour[2], colour[1], colour[0]));
        }
    }
    return banner;
}

// The banner at the layout's scale, centred in the panel: pixel for pixel
// blown up at a whole factor, so its dot-matrix letters stay sharp, and
// smoothly stretched to the same place otherwise.
class BannerTest : public LayoutTest, public testing::WithParamInterface<int> {};

TEST_P(BannerTest, IsDrawnAtTheLayoutsScale)
{
    const int dpi = GetParam();
    HWND window = nullptr;
    const auto program = startAt(dpi, window);
    ASSERT_NE(window, nullptr);
    if (dpi == 192) {
        saveScreenshot(window, testProgramFolder() + "\\screenshot-192dpi.bmp");
    }
    const HWND picture = control(window, BannerId);
    const RECT area = clientRect(picture);
    const Banner banner = bannerOfTheProgram();
    ASSERT_EQ(banner.width, 400);
    const int width = banner.width * dpi / 96;
    const int height = banner.height * dpi / 96;
    const int left = (area.right - width) / 2;
    const int top = (area.bottom - height) / 2;

    // What the screen shows that it should not, empty when it is right.
    const auto misdrawn = [&]() -> std::string {
        const std::vector<COLORREF> shown = screenPixels(picture);
        if (shown.size() != static_cast<std::size_t>(area.right) * static_cast<std::size_t>(area.bottom)) {
            return "the picture's pixels were not read";
        }
        if (dpi % 96 == 0) {
            int wrong = 0;
            for (int y = 0; y < area.bottom; ++y) {
                for (int x = 0; x < area.right; ++x) {
                    const bool inBanner = x >= left && x < left + width && y >= top && y < top + height;
                    const COLORREF expected =
                        inBanner ? banner.at((x - left) * 96 / dpi, (y - top) * 96 / dpi) : RGB(0, 0, 0);
                    wrong += shown[static_cast<std::size_t>(y * area.right + x)] != expected ? 1 : 0;
                }
            }
            return wrong == 0 ? "" : std::to_string(wrong) + " pixels that are not the banner's, blown up " +
                                         std::to_string(dpi / 96) + " times";
        }
        // Smoothly stretched: the ink spans what the banner's does, scaled.
        RECT designed{banner.width, banner.height, 0, 0};
        RECT drawn{area.right, area.bottom, 0, 0};
        const auto extend = [](RECT& box, int x, int y) {
            box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
        };
        for (int y = 0; y < banner.height; ++y) {
            for (int x = 0; x < banner.width; ++x) {
                if (banner.at(x, y) != RGB(0, 0, 0)) {
                    extend(designed, x, y);
                }
            }
        }
        for (int y = 0; y < area.bottom; ++y) {
            for (int x = 0; x < area.right; ++x) {
                if (shown[static_cast<std::size_t>(y * area.right + x)] != RGB(0, 0, 0)) {
                    extend(drawn, x, y);
                }
            }
        }
        const RECT expected{left + designed.left * dpi / 96, top + designed.top * dpi / 96,
                            left + designed.right * dpi / 96, top + designed.bottom * dpi / 96};
        const auto within2 = [](LONG a, LONG b) { return a - b <= 2 && b - a <= 2; };
        if (within2(drawn.left, expected.left) && within2(drawn.top, expected.top) && within2(drawn.right, expected.right) &&
            within2(drawn.bottom, expected.bottom)) {
            return "";
        }
        return "ink from " + std::to_string(drawn.left) + "," + std::to_string(drawn.top) + " to " +
               std::to_string(drawn.right) + "," + std::to_string(drawn.bottom) + ", not " +
               std::to_string(expected.left) + "," + std::to_string(expected.top) + " to " +
               std::to_string(expected.right) + "," + std::to_string(expected.bottom);
    };
    // The first paint may still be on its way to the screen on a busy
    // machine: what counts is what the window shows once it has drawn.
    EXPECT_EQ(becomes(misdrawn, std::string(), 10000), "");
}

INSTANTIATE_TEST_SUITE_P(Dpi, BannerTest, testing::Values(96, 144, 192),
                         [](const testing::TestParamInfo<int>& dpi) { return std::to_string(dpi.param) + "dpi"; });

}  // namespace
