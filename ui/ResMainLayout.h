// The window's look as the program makes it: the table of ui/Form1Layout.h,
// each row joined to its control in TForm1 and turned into a ControlSpec.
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

// Declared here and defined once, in ResMainLayout.cpp, from constants.
extern const FormSpec Form1Spec;  // NOLINT(bugprone-dynamic-static-initializers): a declaration
// The note that names a size the file holds outside the table of sizes; its
// text is made when it is shown, and it takes the size of that text.
extern const ControlSpec ResolutionNoteSpec;  // NOLINT(bugprone-dynamic-static-initializers): as above
// The note that the game's folder holds the CnCNet client: one label a line.
extern const std::array<ControlSpec, 3> ClientNoteLines;  // NOLINT(bugprone-dynamic-static-initializers): as above
// The controls the window is made with, in the order they are made.
std::span<const ControlPlacement> form1Layout();
