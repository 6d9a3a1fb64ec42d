// How much room a text needs in a font: its advance and the pixels its
// glyphs draw, which may reach past that advance (a substituted face, a
// synthesized bold, hinting that draws wider than it measures).
#pragma once

#include <windows.h>

#include <string>

class TextGauge {
public:
    TextGauge();
    TextGauge(const TextGauge&) = delete;
    TextGauge& operator=(const TextGauge&) = delete;
    ~TextGauge();

    // The room for `text` on one line, "&&" shown as "&", in `font`: as wide
    // as its advance and as every pixel of its ink, as high as its line.
    SIZE roomFor(const std::string& text, HFONT font);

private:
    // A blank canvas of at least this size, black, for white text.
    bool prepare(int width, int height);

    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ originalBitmap_ = nullptr;
    DWORD* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};
