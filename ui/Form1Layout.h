// The window's layout as plain data, and the one statement of it: the form's
// caption and client size, one row per control in the order the controls
// are made, and the notes that show only at times. The program
// (ResMainLayout.cpp) builds its window from it; its layout tests and the
// start-up benchmark's structural floor read it too. Places and sizes are
// pixels at 96 DPI, in the parent's client area. Nothing here needs Windows.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "settings/Resolutions.h"

namespace form1 {

// What a control is; its window class and styles follow from it.
enum class Kind { Label, DefaultButton, Button, GroupBox, Panel, RadioButton, Picture };

struct Font {
    const char* face = nullptr;
    int height = 0;  // character height in pixels at 96 DPI, without internal leading
    bool bold = false;
};

struct Row {
    Kind kind = Kind::Label;
    int id = 0;
    int parentId = 0;  // the container's id, or WindowId
    int x = 0;
    int y = 0;
    int width = 0;  // a label takes the size of its text instead
    int height = 0;
    const char* text = nullptr;
    Font font;
    std::optional<TColour> colour;  // on black; nullopt: the system's colours
};

struct FormLayout {
    const char* caption;
    int clientWidth;
    int clientHeight;
    Font font;
};

// The ids by which the program, its tests and screen readers find the
// controls: the buttons are Windows' own IDOK and IDCANCEL, which Enter and
// Esc click.
inline constexpr int WindowId = 0;  // as a parent: the window itself
inline constexpr int OKButtonId = 1;
inline constexpr int CancelButtonId = 2;
inline constexpr int ResolutionBoxId = 200;
inline constexpr int Panel1Id = 400;
inline constexpr int OstrelLogoId = 401;  // the banner, in Panel1
inline constexpr int ResolutionNoteId = 114;
inline constexpr int FirstClientNoteId = 115;

// Label1 is 101, Label13 is 113.
constexpr int labelId(int number) { return 100 + number; }

// The choice for row `row` of the table of sizes: Res0 is 300.
constexpr int choiceId(std::size_t row) { return 300 + static_cast<int>(row); }

inline constexpr TColour White{255, 255, 255};
inline constexpr TColour TitleBlue{0, 128, 192};

inline constexpr Font Regular{"MS Sans Serif", 11, false};
inline constexpr Font Bold{"MS Sans Serif", 11, true};

inline constexpr FormLayout Form{"Ostrel Resolution Changer", 416, 371, Regular};

// The choices, one a size, down the group box.
constexpr Row choiceRow(std::size_t row)
{
    return {Kind::RadioButton, choiceId(row), ResolutionBoxId, 8, 16 + 17 * static_cast<int>(row), 113, 17,
            Captions.at(row), {"MS Sans Serif", 13, true}, CaptionColours.at(row)};
}

inline constexpr std::array<Row, 16> RowsBeforeChoices{{
    {Kind::Label, labelId(1), WindowId, 62, 48, 297, 41, "Resolution Changer", {"Arial", 31, true}, TitleBlue},
    {Kind::Label, labelId(2), WindowId, 63, 88, 287, 16, "[ for Command && Conquer - Tiberian Sun ]",
     {"MS Sans Serif", 13, true}, TitleBlue},
    {Kind::Label, labelId(3), WindowId, 360, 56, 40, 13, " Ver. 1.1", Regular, TitleBlue},
    {Kind::Label, labelId(4), WindowId, 208, 160, 52, 13, "Warning:", Bold, White},
    {Kind::Label, labelId(5), WindowId, 208, 176, 105, 13, "Only select resolutions", Regular, White},
    {Kind::Label, labelId(6), WindowId, 208, 192, 124, 13, "supported by your monitor!", Regular, White},
    {Kind::Label, labelId(7), WindowId, 208, 216, 135, 13, "Use entirely at your own risk.", Regular, White},
    {Kind::Label, labelId(8), WindowId, 55, 328, 83, 13, "Brought to you by", Regular, TitleBlue},
    {Kind::Label, labelId(9), WindowId, 144, 328, 93, 13, "Ostrel Works", Bold, TitleBlue},
    {Kind::Label, labelId(10), WindowId, 240, 328, 115, 13, "www.ostrel.example", Regular, TitleBlue},
    {Kind::Label, labelId(11), WindowId, 96, 344, 42, 13, "(c) 2026", Regular, TitleBlue},
    {Kind::Label, labelId(12), WindowId, 144, 344, 22, 13, "Vex", Bold, TitleBlue},
    {Kind::Label, labelId(13), WindowId, 168, 344, 141, 13, "www.ostrel.example/vex", Regular, TitleBlue},
    {Kind::DefaultButton, OKButtonId, WindowId, 208, 288, 137, 25, "Set Resolution!", Bold, std::nullopt},
    {Kind::Button, CancelButtonId, WindowId, 209, 256, 135, 23, "Cancel", Regular, std::nullopt},
    {Kind::GroupBox, ResolutionBoxId, WindowId, 64, 120, 129, 193, "Resolutions ", Regular, White},
}};

// The banner's panel comes last, so that it lies above the title label
// whose top it covers.
inline constexpr std::array<Row, 2> RowsAfterChoices{{
    {Kind::Panel, Panel1Id, WindowId, 0, 0, 416, 55, "Panel1", Regular, std::nullopt},
    {Kind::Picture, OstrelLogoId, Panel1Id, 0, 0, 416, 55, "", Regular, std::nullopt},
}};

inline constexpr std::size_t ControlCount = RowsBeforeChoices.size() + ResolutionCount + RowsAfterChoices.size();

// The rows before the choices, the choices, and the rows after them.
constexpr std::array<Row, ControlCount> controlRows()
{
    std::array<Row, ControlCount> rows{};
    std::size_t at = 0;
    for (const Row& row : RowsBeforeChoices) {
        rows.at(at++) = row;
    }
    for (std::size_t choice = 0; choice < ResolutionCount; ++choice) {
        rows.at(at++) = choiceRow(choice);
    }
    for (const Row& row : RowsAfterChoices) {
        rows.at(at++) = row;
    }
    return rows;
}

// Every control the window is made with, in the order it is made, which is
// also the order of tabbing.
inline constexpr std::array<Row, ControlCount> Controls = controlRows();

// The note that names a size the file holds outside the table of sizes; its
// text is made when it is shown. In the right-hand column, between the
// warning and "Cancel", like the warning.
inline constexpr Row ResolutionNote{Kind::Label, ResolutionNoteId, WindowId, 208, 236, 0, 13, "", Regular, White};

// The note that the game's folder holds the CnCNet client, which writes the
// game's size itself each time it starts the game: one label a line. In the
// right-hand column too, between the title line and the warning, so that
// both notes can show at once; spaced like the warning's lines.
inline constexpr std::array<Row, 3> ClientNoteLines{{
    {Kind::Label, FirstClientNoteId, WindowId, 208, 108, 0, 13, "The CnCNet client in this folder", Regular, White},
    {Kind::Label, FirstClientNoteId + 1, WindowId, 208, 124, 0, 13, "sets the size each time it starts", Regular,
     White},
    {Kind::Label, FirstClientNoteId + 2, WindowId, 208, 140, 0, 13, "a game: set the size in its options.", Regular,
     White},
}};

// The index in Controls of the row with `id`, or Controls.size() if none has it.
constexpr std::size_t indexOf(int id)
{
    std::size_t index = 0;
    while (index < Controls.size() && Controls.at(index).id != id) {
        ++index;
    }
    return index;
}

constexpr bool holdsOthers(Kind kind) { return kind == Kind::GroupBox || kind == Kind::Panel; }

// Each id names one control, and each parent is the window or a container
// made before its children: a parent is found by its id, never by its place
// in the table.
constexpr bool idsAndParentsHold()
{
    const auto anotherId = [](int id) { return id != WindowId && indexOf(id) == Controls.size(); };
    if (!anotherId(ResolutionNoteId) || !std::ranges::all_of(ClientNoteLines, [&](const Row& note) {
            return anotherId(note.id) && note.id != ResolutionNoteId;
        })) {
        return false;
    }
    for (std::size_t index = 0; index < Controls.size(); ++index) {
        const Row& row = Controls.at(index);
        if (row.id == WindowId || indexOf(row.id) != index) {
            return false;
        }
        const std::size_t parent = indexOf(row.parentId);
        if (row.parentId != WindowId && (parent >= index || !holdsOthers(Controls.at(parent).kind))) {
            return false;
        }
    }
    return true;
}
static_assert(idsAndParentsHold(),
              "each control needs an id of its own, and a parent made before it that holds others");

}  // namespace form1
