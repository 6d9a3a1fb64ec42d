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
// The note that names a size the file holds outside the ten; its text is
// made when it is shown, and it takes the size of that text.
extern const ControlSpec ResolutionNoteSpec;
std::span<const ControlPlacement> form1Layout();
