// The window as it stands on screen, against its layout table
// (ui/Form1Layout.h): every control of the table, of its kind, in its
// parent, at its place scaled to the screen's DPI; each inside its parent and
// clear of its siblings; Tab in the table's order; each text in its colour on
// black; labels as large as their texts, with no glyph cut; the banner at the
// layout's scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "Driver.h"
#include "settings/Resolutions.h"
#include "tests/files/TempFolder.h"
#include "ui/Form1Layout.h"

namespace {

using form1::Kind;
using form1::Row;

// A length of the table at `dpi`, rounded down as the program rounds it.
int scaled(int pixelsAt96, int dpi) { return pixelsAt96 * dpi / 96; }

// Where the table puts a control at `dpi`, in its parent's client area: its
// edges are scaled, so that edges that meet at 96 DPI still meet.
RECT placeOf(const Row& row, int dpi)
{
    return {scaled(row.x, dpi), scaled(row.y, dpi), scaled(row.x + row.width, dpi), scaled(row.y + row.height, dpi)};
}

const char* classOfKind(Kind kind)
{
    switch (kind) {
    case Kind::Label:
    case Kind::Picture: return "Static";
    case Kind::DefaultButton:
    case Kind::Button:
    case Kind::RadioButton: return "Button";
    case Kind::GroupBox:
    case Kind::Panel: return "OstrelResolutionWindow";
    }
    return "";
}

COLORREF colourOf(const TColour& colour) { return RGB(colour.Red, colour.Green, colour.Blue); }

// A font of the layout, made as the program makes it, at `dpi`.
HFONT createLabelFont(const form1::Font& font, int dpi)
{
    return CreateFontA(-scaled(font.height, dpi), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, font.face);
}

// What a text needs on one line, "&&" shown as "&", in the font at `dpi`.
SIZE textExtent(const std::string& text, const form1::Font& font, int dpi)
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

Ink inkOf(const std::string& text, const form1::Font& font, int dpi, SIZE extent)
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

// A control as a failure names it.
std::string nameOf(HWND control) { return std::to_string(GetDlgCtrlID(control)) + " \"" + textOf(control) + "\""; }

// The overlaps the layout means, each with the control that lies above: the
// banner's panel covers the top of the title.
struct Overlap {
    int above;
    int below;
};
constexpr std::array<Overlap, 1> MeantOverlaps{{{form1::Panel1Id, form1::labelId(1)}}};

bool isMeant(HWND above, HWND below)
{
    return std::any_of(MeantOverlaps.begin(), MeantOverlaps.end(), [&](const Overlap& overlap) {
        return overlap.above == GetDlgCtrlID(above) && overlap.below == GetDlgCtrlID(below);
    });
}

// Each child of `parent`, and each of theirs, inside its parent's client area
// and clear of its siblings, but for the overlaps the layout means.
void expectInsideAndApart(HWND parent)
{
    const RECT area = clientRect(parent);
    const std::vector<HWND> siblings = children(parent);  // the topmost first
    for (std::size_t index = 0; index < siblings.size(); ++index) {
        const RECT place = rectIn(parent, siblings[index]);
        EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= area.right && place.bottom <= area.bottom)
            << nameOf(siblings[index]) << " reaches out of its parent " << nameOf(parent);
        for (std::size_t other = index + 1; other < siblings.size(); ++other) {
            const RECT otherPlace = rectIn(parent, siblings[other]);
            RECT common{};
            if (IntersectRect(&common, &place, &otherPlace) != FALSE) {
                EXPECT_TRUE(isMeant(siblings[index], siblings[other]))
                    << nameOf(siblings[index]) << " overlaps " << nameOf(siblings[other]);
            }
        }
        expectInsideAndApart(siblings[index]);
    }
}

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

std::string dpiName(const testing::TestParamInfo<int>& dpi) { return std::to_string(dpi.param) + "dpi"; }

// The window at its size and each control of the table at its place, at
// the screen's DPI; and all of them inside their parents, apart.
class PlaceTest : public LayoutTest, public testing::WithParamInterface<int> {};

TEST_P(PlaceTest, WindowAndControlsStandWhereTheTablePutsThem)
{
    const int dpi = GetParam();
    HWND window = nullptr;
    const auto program = startAt(dpi, window);
    ASSERT_NE(window, nullptr);
    saveScreenshot(window, testProgramFolder() + "\\screenshot-" + std::to_string(dpi) + "dpi.bmp");

    EXPECT_EQ(textOf(window), form1::Form.caption);
    const RECT client = clientRect(window);
    EXPECT_EQ(client.right, scaled(form1::Form.clientWidth, dpi));
    EXPECT_EQ(client.bottom, scaled(form1::Form.clientHeight, dpi));
    const LONG_PTR style = styleOf(window);
    EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU));
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

    for (const Row& row : form1::Controls) {
        SCOPED_TRACE(row.text);
        const HWND parent = row.parentId == form1::WindowId ? window : control(window, row.parentId);
        const HWND child = control(window, row.id);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(GetParent(child), parent);
        const RECT place = rectIn(parent, child);
        const RECT designed = placeOf(row, dpi);
        EXPECT_EQ(place.left, designed.left);
        EXPECT_EQ(place.top, designed.top);
        if (row.kind != Kind::Label) {  // a label's size is its text's
            EXPECT_EQ(place.right, designed.right);
            EXPECT_EQ(place.bottom, designed.bottom);
        }
        EXPECT_EQ(textOf(child), row.text);
        EXPECT_EQ(classOf(child), classOfKind(row.kind));
    }
    EXPECT_EQ(control(window, form1::FirstClientNoteId), nullptr) << "the CnCNet client's note, with no client";
    expectInsideAndApart(window);
    pressKey(VK_ESCAPE);
    EXPECT_EQ(program->waitForExit(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Dpi, PlaceTest, testing::Values(96, 144), dpiName);

TEST_F(LayoutTest, ControlsHaveTheirKindAndOrder)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);

    // Child i of the group box is the choice for row i of the table of
    // sizes, all one group.
    const std::vector<HWND> choices = children(control(window, form1::ResolutionBoxId));
    ASSERT_EQ(choices.size(), ResolutionCount);
    for (std::size_t row = 0; row < choices.size(); ++row) {
        EXPECT_EQ(GetDlgCtrlID(choices[row]), form1::choiceId(row));
        EXPECT_EQ(textOf(choices[row]), Captions[row]);
        EXPECT_EQ((styleOf(choices[row]) & WS_GROUP) != 0, row == 0);
    }

    // Each control's styles as its kind wants them.
    for (const Row& row : form1::Controls) {
        SCOPED_TRACE(row.text);
        const LONG_PTR style = styleOf(control(window, row.id));
        switch (row.kind) {
        case Kind::Label:
            // One ampersand shows: a label keeps the prefix rule that turns
            // "&&" into "&"; and its text never wraps.
            EXPECT_EQ(style & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
            EXPECT_FALSE(style & SS_NOPREFIX);
            break;
        case Kind::DefaultButton: EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON) << "Enter's default"; break;
        case Kind::Button: EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON); break;
        case Kind::RadioButton: EXPECT_EQ(style & BS_TYPEMASK, BS_AUTORADIOBUTTON); break;
        case Kind::GroupBox:
        case Kind::Panel:
            EXPECT_TRUE(GetWindowLongPtrA(control(window, row.id), GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
                << "the keyboard moves into it";
            break;
        case Kind::Picture:
            EXPECT_EQ(style & SS_TYPEMASK, SS_BITMAP);
            EXPECT_NE(SendMessageA(control(window, row.id), STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "it shows a bitmap";
            break;
        }
    }
}

// Tab goes round the buttons and the checked choice, in the order of the
// table: the order the controls are made in.
TEST_F(LayoutTest, TabGoesRoundInTheTablesOrder)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    const std::optional<std::size_t> checked = findResolution(1024, 768);  // as SetUp's file holds
    ASSERT_TRUE(checked.has_value());
    std::vector<HWND> stops;
    for (const Row& row : form1::Controls) {
        if (row.kind == Kind::DefaultButton || row.kind == Kind::Button || row.id == form1::choiceId(*checked)) {
            stops.push_back(control(window, row.id));
        }
    }
    stops.push_back(stops.front());
    // From the first stop round to it again, as the dialog manager goes; the
    // checked choice is a stop once the window has shown.
    const auto round = [&] {
        std::vector<HWND> walked{stops.front()};
        while (walked.size() < stops.size()) {
            walked.push_back(GetNextDlgTabItem(window, walked.back(), FALSE));
        }
        return walked;
    };
    EXPECT_EQ(becomes(round, stops), stops);
}

TEST_F(LayoutTest, TextsShowInTheirColoursOnBlack)
{
    const Program program(game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);

    for (const Row& row : form1::Controls) {
        // A group box's caption shares its box with the choices and its
        // frame, so its pixels say nothing of the caption alone.
        if (!row.colour || row.kind == Kind::GroupBox) {
            continue;
        }
        SCOPED_TRACE(row.text);
        const COLORREF colour = colourOf(*row.colour);
        const auto inColour = [colour](const std::vector<COLORREF>& pixels) {
            return std::count(pixels.begin(), pixels.end(), colour);
        };
        const auto black = [](const std::vector<COLORREF>& pixels) {
            return std::count(pixels.begin(), pixels.end(), RGB(0, 0, 0));
        };
        const std::vector<COLORREF> pixels =
            screenPixelsOnce(control(window, row.id), [&](const std::vector<COLORREF>& shown) {
                return inColour(shown) > 10 && black(shown) * 2 > static_cast<std::ptrdiff_t>(shown.size());
            });
        ASSERT_FALSE(pixels.empty());
        EXPECT_GT(inColour(pixels), 10) << "its text in its colour";
        EXPECT_GT(black(pixels) * 2, static_cast<std::ptrdiff_t>(pixels.size())) << "on a black background";
    }
}

// A label at the table's place, as large as its text and every pixel of its
// ink, whatever face stands in for its font.
void expectHoldsItsText(HWND window, HWND label, const Row& row, int dpi)
{
    const std::string text = textOf(label);
    SCOPED_TRACE(text);
    const RECT place = rectIn(window, label);
    EXPECT_EQ(place.left, scaled(row.x, dpi));
    EXPECT_EQ(place.top, scaled(row.y, dpi));
    const SIZE extent = textExtent(text, row.font, dpi);
    const Ink ink = inkOf(text, row.font, dpi, extent);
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

// Each label stands at the table's place and holds its whole text: as wide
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
    for (const Row& row : form1::Controls) {
        if (row.kind != Kind::Label) {
            continue;
        }
        const HWND label = control(window, row.id);
        ASSERT_NE(label, nullptr);
        expectHoldsItsText(window, label, row, dpi);
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, LabelInkTest, testing::Values(96, 144), dpiName);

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

// Both notes at once: the one for a size outside the table, with the
// longest pair a file can hold, and the CnCNet client's. Each stands at the
// table's place with all of its ink, white on black, and every control,
// the notes among them, stays inside the window and clear of the others.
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
    const HWND note = control(window, form1::ResolutionNoteId);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(textOf(note), "SUN.INI: -2147483648 x -2147483648");
    expectHoldsItsText(window, note, form1::ResolutionNote, dpi);
    const RECT place = rectIn(window, note);
    const Ink ink = inkOf(textOf(note), form1::ResolutionNote.font, dpi,
                          textExtent(textOf(note), form1::ResolutionNote.font, dpi));
    RecordProperty("InkWidth", std::to_string(ink.right));
    RecordProperty("Room", std::to_string(clientRect(window).right - place.left));
    expectWhiteOnBlack(window, place);

    for (const Row& line : form1::ClientNoteLines) {
        const HWND label = control(window, line.id);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(textOf(label), line.text);
        expectHoldsItsText(window, label, line, dpi);
        expectWhiteOnBlack(window, rectIn(window, label));
    }
    expectInsideAndApart(window);
    if (dpi == 96 || dpi == 192) {
        saveScreenshot(window, testProgramFolder() + "\\screenshot-notes-" + std::to_string(dpi) + "dpi.bmp");
    }
    pressKey(VK_ESCAPE);
    EXPECT_EQ(program->waitForExit(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Dpi, NoteInkTest, testing::Values(96, 120, 144, 192), dpiName);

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
    const HWND picture = control(window, form1::OstrelLogoId);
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

INSTANTIATE_TEST_SUITE_P(Dpi, BannerTest, testing::Values(96, 144, 192), dpiName);

}  // namespace
