#include "window/TextGauge.h"

#include <algorithm>
#include <cstring>

namespace {

// How a label draws its text: one line, tabs expanded, "&&" as "&".
constexpr UINT LabelFormat = DT_SINGLELINE | DT_NOCLIP | DT_EXPANDTABS;

}  // namespace

TextGauge::TextGauge() : dc_(CreateCompatibleDC(nullptr)) {}

TextGauge::~TextGauge()
{
    if (bitmap_ != nullptr) {
        SelectObject(dc_, originalBitmap_);
        DeleteObject(bitmap_);
    }
    DeleteDC(dc_);
}

bool TextGauge::prepare(int width, int height)
{
    if (width > width_ || height > height_) {
        if (bitmap_ != nullptr) {
            SelectObject(dc_, originalBitmap_);
            DeleteObject(bitmap_);
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = std::max(width, width_);
        info.bmiHeader.biHeight = -std::max(height, height_);  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap_ == nullptr) {
            width_ = height_ = 0;
            pixels_ = nullptr;
            return false;
        }
        originalBitmap_ = SelectObject(dc_, bitmap_);
        pixels_ = static_cast<DWORD*>(bits);
        width_ = info.bmiHeader.biWidth;
        height_ = -info.bmiHeader.biHeight;
        SetTextColor(dc_, RGB(255, 255, 255));
        SetBkMode(dc_, TRANSPARENT);
    }
    GdiFlush();
    std::memset(pixels_, 0, sizeof(DWORD) * static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    return true;
}

SIZE TextGauge::roomFor(const std::string& text, HFONT font)
{
    const HGDIOBJ oldFont = SelectObject(dc_, font);
    RECT extent{};
    DrawTextA(dc_, text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | LabelFormat);
    SIZE room{extent.right - extent.left, extent.bottom - extent.top};
    // Drawn with room on every side, then the last column with ink is found.
    const int margin = std::max<LONG>(room.cy, 8);
    if (prepare(room.cx + 2 * margin, room.cy + 2 * margin)) {
        RECT place{margin, margin, margin + room.cx, margin + room.cy};
        DrawTextA(dc_, text.c_str(), static_cast<int>(text.size()), &place, LabelFormat);
        GdiFlush();
        int inkEnd = 0;
        for (int y = 0; y < height_; ++y) {
            const DWORD* row = pixels_ + static_cast<std::ptrdiff_t>(y) * width_;
            for (int x = width_ - 1; x >= margin + inkEnd; --x) {
                if ((row[x] & 0xFFFFFFU) != 0) {
                    inkEnd = x + 1 - margin;
                    break;
                }
            }
        }
        room.cx = std::max<LONG>(room.cx, inkEnd);
    }
    SelectObject(dc_, oldFont);
    return room;
}
