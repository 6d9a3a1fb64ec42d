// The window's look as data: the form's own settings and one row per control,
// in the order the controls are created.
#pragma once

#include <array>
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

// Declared here and defined once, in ResMainLayout.cpp, before the program's
// one thread starts.
extern const FormSpec Form1Spec;  // NOLINT(bugprone-dynamic-static-initializers): a declaration
// The note that names a size the file holds outside the ten; its text is
// made when it is shown, and it takes the size of that text.
extern const ControlSpec ResolutionNoteSpec;  // NOLINT(bugprone-dynamic-static-initializers): as above
// The note that the game's folder holds the CnCNet client, which writes the
// game's size itself each time it starts the game: one label a line.
extern const std::array<ControlSpec, 3> ClientNoteLines;  // NOLINT(bugprone-dynamic-static-initializers): as above
std::span<const ControlPlacement> form1Layout();
