#include "ui/ResMainLayout.h"

#include <array>

#include "settings/Resolutions.h"

namespace {

template <auto Field>
Control& field(TForm1& form)
{
    return form.*Field;
}

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF TitleBlue = RGB(0, 128, 192);

constexpr FontSpec Regular{"MS Sans Serif", 11, false};
constexpr FontSpec Bold{"MS Sans Serif", 11, true};

constexpr COLORREF captionColour(std::size_t row)
{
    return RGB(CaptionColours[row].Red, CaptionColours[row].Green, CaptionColours[row].Blue);
}

constexpr ControlSpec choiceSpec(std::size_t row)
{
    const int index = static_cast<int>(row);
    return {8, 16 + 17 * index, 113, 17, Captions[row], {"MS Sans Serif", 13, true}, captionColour(row), 300 + index};
}

constexpr auto box = field<&TForm1::ResolutionBox>;
constexpr auto panel = field<&TForm1::Panel1>;

const std::array<ControlPlacement, 28> Layout{{
    {field<&TForm1::Label1>, nullptr, {62, 48, 297, 41, "Resolution Changer", {"Arial", 31, true}, TitleBlue, 101}},
    {field<&TForm1::Label2>, nullptr,
     {63, 88, 287, 16, "[ for Command && Conquer - Tiberian Sun ]", {"MS Sans Serif", 13, true}, TitleBlue, 102}},
    {field<&TForm1::Label3>, nullptr, {360, 56, 40, 13, " Ver. 1.1", Regular, TitleBlue, 103}},
    {field<&TForm1::Label4>, nullptr, {208, 160, 52, 13, "Warning:", Bold, White, 104}},
    {field<&TForm1::Label5>, nullptr, {208, 176, 105, 13, "Only select resolutions", Regular, White, 105}},
    {field<&TForm1::Label6>, nullptr, {208, 192, 124, 13, "supported by your monitor!", Regular, White, 106}},
    {field<&TForm1::Label7>, nullptr, {208, 216, 135, 13, "Use entirely at your own risk.", Regular, White, 107}},
    {field<&TForm1::Label8>, nullptr, {55, 328, 83, 13, "Brought to you by", Regular, TitleBlue, 108}},
    {field<&TForm1::Label9>, nullptr, {144, 328, 93, 13, "Ostrel Works", Bold, TitleBlue, 109}},
    {field<&TForm1::Label10>, nullptr, {240, 328, 115, 13, "www.ostrel.example", Regular, TitleBlue, 110}},
    {field<&TForm1::Label11>, nullptr, {96, 344, 42, 13, "(c) 2026", Regular, TitleBlue, 111}},
    {field<&TForm1::Label12>, nullptr, {144, 344, 22, 13, "Vex", Bold, TitleBlue, 112}},
    {field<&TForm1::Label13>, nullptr, {168, 344, 141, 13, "www.ostrel.example/vex", Regular, TitleBlue, 113}},
    {field<&TForm1::OKButton>, nullptr, {208, 288, 137, 25, "Set Resolution!", Bold, std::nullopt, IDOK}},
    {field<&TForm1::CancelButton>, nullptr, {209, 256, 135, 23, "Cancel", Regular, std::nullopt, IDCANCEL}},
    {field<&TForm1::ResolutionBox>, nullptr, {64, 120, 129, 193, "Resolutions ", Regular, White, 200}},
    {field<&TForm1::Res0>, box, choiceSpec(0)},
    {field<&TForm1::Res1>, box, choiceSpec(1)},
    {field<&TForm1::Res2>, box, choiceSpec(2)},
    {field<&TForm1::Res3>, box, choiceSpec(3)},
    {field<&TForm1::Res4>, box, choiceSpec(4)},
    {field<&TForm1::Res5>, box, choiceSpec(5)},
    {field<&TForm1::Res6>, box, choiceSpec(6)},
    {field<&TForm1::Res7>, box, choiceSpec(7)},
    {field<&TForm1::Res8>, box, choiceSpec(8)},
    {field<&TForm1::Res9>, box, choiceSpec(9)},
    {field<&TForm1::Panel1>, nullptr, {0, 0, 416, 55, "Panel1", Regular, std::nullopt, 400}},
    {field<&TForm1::OstrelLogo>, panel, {0, 0, 416, 55, "", Regular, std::nullopt, 401}},
}};

}  // namespace

const FormSpec Form1Spec{"Ostrel Resolution Changer", 416, 371, Regular};

// In the right-hand column, between the warning and "Cancel", like the warning.
const ControlSpec ResolutionNoteSpec{208, 236, 0, 13, "", Regular, White, 114};

// In the right-hand column too, between the title line and the warning, so
// that both notes can show at once; spaced like the warning's lines.
const std::array<ControlSpec, 3> ClientNoteLines{{
    {208, 108, 0, 13, "The CnCNet client in this folder", Regular, White, 115},
    {208, 124, 0, 13, "sets the size each time it starts", Regular, White, 116},
    {208, 140, 0, 13, "a game: set the size in its options.", Regular, White, 117},
}};

std::span<const ControlPlacement> form1Layout() { return Layout; }
