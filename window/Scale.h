// Layout is written in pixels at 96 DPI; this turns them into device pixels.
#pragma once

#include <windows.h>

class Scale {
public:
    explicit Scale(int dpi = 96) : dpi_(dpi) {}

    // The system DPI; the program declares itself DPI aware, so this is real.
    static Scale ofScreen()
    {
        const HDC screen = GetDC(nullptr);
        const int screenDpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) {
            ReleaseDC(nullptr, screen);
        }
        return Scale(screenDpi > 0 ? screenDpi : 96);
    }

    // Rounds down, so that edges that meet at 96 DPI still meet.
    [[nodiscard]] int operator()(int pixelsAt96) const { return pixelsAt96 * dpi_ / 96; }
    [[nodiscard]] int dpi() const { return dpi_; }

private:
    int dpi_;
};
