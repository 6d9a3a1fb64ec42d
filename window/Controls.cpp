#include "window/Controls.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Every live wrapper with its window. Finding the wrapper of a handle (for
// each control's colours as it paints) is then a look-up in this process;
// a window property would cost a round trip to the window manager under Wine.
std::vector<std::pair<HWND, Control*>>& wrappers()
{
    static std::vector<std::pair<HWND, Control*>> all;
    return all;
}

}  // namespace

FontCache::~FontCache()
{
    for (const Made& made : fonts_) {
        DeleteObject(made.font);
    }
}

HFONT FontCache::get(const FontSpec& font, const Scale& scale)
{
    const int height = scale(font.height);
    const auto found = std::find_if(fonts_.begin(), fonts_.end(), [&](const Made& made) {
        return made.face == font.face && made.height == height && made.bold == font.bold;
    });
    if (found != fonts_.end()) {
        return found->font;
    }
    const HFONT created = CreateFontA(-height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, font.face);
    fonts_.push_back({font.face, height, font.bold, created});
    return created;
}

Control::~Control()
{
    std::erase_if(wrappers(), [this](const auto& entry) { return entry.second == this; });
}

bool Control::create(HWND parent, const ControlSpec& design, const Scale& scale, FontCache& fonts)
{
    const RECT place{scale(design.x), scale(design.y), scale(design.x + design.width), scale(design.y + design.height)};
    scale_ = scale;
    textColour_ = design.textColour;
    parent_ = parent;
    hwnd_ = createWindow(parent, design, place);
    if (hwnd_ == nullptr) {
        return false;
    }
    wrappers().emplace_back(hwnd_, this);
    font_ = fonts.get(design.font, scale);
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return true;
}

std::string Control::text() const
{
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd_, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::span<const std::pair<HWND, Control*>> Control::all() { return wrappers(); }

Control* Control::fromHandle(HWND hwnd)
{
    const auto& entries = wrappers();
    const auto found =
        std::find_if(entries.begin(), entries.end(), [hwnd](const auto& entry) { return entry.first == hwnd; });
    return found != entries.end() ? found->second : nullptr;
}

HBRUSH Control::paintColours(HDC dc) const
{
    if (!textColour_) {
        return nullptr;
    }
    SetTextColor(dc, *textColour_);
    SetBkColor(dc, RGB(0, 0, 0));
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

HWND Control::createStandard(const char* className, DWORD style, HWND parent, const ControlSpec& design,
                             const RECT& place)
{
    return CreateWindowExA(0, className, design.text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, place.left,
                           place.top, place.right - place.left, place.bottom - place.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id)), GetModuleHandleA(nullptr), nullptr);
}

HWND Label::createWindow(HWND parent, const ControlSpec& design, const RECT& place)
{
    // An ampersand pair shows as one ampersand; the text never wraps.
    return createStandard("STATIC", SS_LEFTNOWORDWRAP, parent, design, place);
}

void Label::settle(TextGauge& gauge)
{
    const SIZE room = gauge.roomFor(text(), font());
    SetWindowPos(handle(), HWND_BOTTOM, 0, 0, room.cx, room.cy, SWP_NOMOVE | SWP_NOACTIVATE);
}

HWND PushButton::createWindow(HWND parent, const ControlSpec& design, const RECT& place)
{
    return createStandard("BUTTON", WS_TABSTOP | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), parent, design, place);
}

HWND RadioButton::createWindow(HWND parent, const ControlSpec& design, const RECT& place)
{
    // The first of a parent's radio buttons opens their group.
    const bool first = std::none_of(all().begin(), all().end(), [parent](const auto& entry) {
        const auto* radio = static_cast<const Control*>(entry.second)->asRadioButton();
        return radio != nullptr && radio->parentHandle() == parent;
    });
    return createStandard("BUTTON", BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0), parent, design, place);
}

bool RadioButton::checked() const { return SendMessageA(handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::check()
{
    for (const auto& [sibling, control] : all()) {
        const auto* radio = static_cast<const Control*>(control)->asRadioButton();
        if (radio == nullptr || radio->parentHandle() != parentHandle()) {
            continue;
        }
        // Only what changes: each change is a round trip under Wine.
        const bool isThis = radio == this;
        if (radio->checked() != isThis) {
            SendMessageA(sibling, BM_SETCHECK, isThis ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        const LONG_PTR style = GetWindowLongPtrA(sibling, GWL_STYLE);
        const LONG_PTR wanted = isThis ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        if (wanted != style) {
            SetWindowLongPtrA(sibling, GWL_STYLE, wanted);
        }
    }
}

namespace {

// The picture at the layout's scale: each pixel blown up to a block where
// the scale is whole, so that dot-matrix letters stay sharp, and smoothly
// stretched otherwise. The original is then deleted; at 96 DPI, or should
// the copy fail, the original is what comes back.
HBITMAP atScale(HBITMAP original, const Scale& scale)
{
    BITMAP size{};
    if (original == nullptr || scale.dpi() == 96 || GetObjectA(original, sizeof size, &size) == 0) {
        return original;
    }
    const int width = scale(size.bmWidth);
    const int height = scale(size.bmHeight);
    const HDC screen = GetDC(nullptr);
    const HDC from = CreateCompatibleDC(screen);
    const HDC to = CreateCompatibleDC(screen);
    HBITMAP scaled = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ oldFrom = SelectObject(from, original);
    const HGDIOBJ oldTo = SelectObject(to, scaled);
    SetStretchBltMode(to, scale.dpi() % 96 == 0 ? COLORONCOLOR : HALFTONE);
    SetBrushOrgEx(to, 0, 0, nullptr);  // as HALFTONE requires
    const bool stretched =
        scaled != nullptr && StretchBlt(to, 0, 0, width, height, from, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    if (!stretched) {
        DeleteObject(scaled);
        return original;
    }
    DeleteObject(original);
    return scaled;
}

}  // namespace

HWND Picture::createWindow(HWND parent, const ControlSpec& design, const RECT& place)
{
    const HWND picture = createStandard("STATIC", SS_BITMAP | SS_CENTERIMAGE, parent, design, place);
    const HBITMAP bitmap = atScale(static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr),
                                                                   MAKEINTRESOURCEA(bitmapId_), IMAGE_BITMAP, 0, 0, 0)),
                                   scale());
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    // Setting a bitmap may size the control to it; the layout decides its size.
    SetWindowPos(picture, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return picture;
}

HWND Container::createWindow(HWND parent, const ControlSpec& design, const RECT& place)
{
    Window::create(parent, design.text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                   place.left, place.top, place.right - place.left, place.bottom - place.top, design.id);
    return Window::handle();
}

bool Container::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_COMMAND) {
        result = SendMessageA(GetParent(Window::handle()), message, wParam, lParam);
        return true;
    }
    return Window::onMessage(message, wParam, lParam, result);
}

bool GroupBox::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_PAINT) {
        return Container::onMessage(message, wParam, lParam, result);
    }
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(Window::handle(), &paint);
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(Window::handle(), WM_GETFONT, 0, 0)));
    const std::string caption = text();
    SIZE extent{};
    GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    RECT frame;
    GetClientRect(Window::handle(), &frame);
    frame.top += extent.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    (void)paintColours(dc);
    SetBkMode(dc, OPAQUE);
    TextOutA(dc, scale()(8), 0, caption.c_str(), static_cast<int>(caption.size()));
    SelectObject(dc, oldFont);
    EndPaint(Window::handle(), &paint);
    result = 0;
    return true;
}
