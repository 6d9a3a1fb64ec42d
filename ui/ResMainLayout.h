// The window's look as data: the form's own settings and one row per control,
// in the order the controls are created.
#pragma once

#include <span>

#include "ui/ResMain.h"

struct FormSpec {
    const char* caption;
    int clientWidth;  // at 96 DPI
    int clientHeight;
    FontSpec font;
};

struct ControlPlacement {
    Control& (*control)(TForm1&);
    Control& (*parent)(TForm1&);  // nullptr: the window itself
    ControlSpec design;
};

extern const FormSpec Form1Spec;
std::span<const ControlPlacement> form1Layout();
