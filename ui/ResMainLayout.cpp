/*
 * Pairs each row of form1::Controls with the TForm1 member that shows it, matched by id, and turns
 * the rows into the specs that the window's code creates controls from. Two tables map ids to
 * plain functions that return a member of a given form; placements() looks up each row's control
 * and parent there. It keeps the order of the rows, so a parent still comes before its children.
 * The compiler works all of it out, and a row without a member stops the build.
 */
#include "ui/ResMainLayout.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "settings/Resolutions.h"
#include "ui/Form1Layout.h"

namespace {

using Accessor = Control& (*)(TForm1&);

// The member pointer is a template argument, so each instance is a plain function whose address
// fits an Accessor, whatever kind of control the member is.
template <auto Field>
Control& field(TForm1& form)
{
    return form.*Field;
}

// Goes through TForm1::choice, so that which ResN belongs to a row is settled there alone.
template <std::size_t Index>
Control& choiceAt(TForm1& form)
{
    return form.choice(Index);
}

// Each control of the table as a member of TForm1, found by its id.
struct Member {
    int id;
    Accessor control;  // cppcheck-suppress unusedStructMember ; read through find_if, which it does not follow
};

constexpr std::array NamedMembers{
    Member{form1::labelId(1), field<&TForm1::Label1>},
    Member{form1::labelId(2), field<&TForm1::Label2>},
    Member{form1::labelId(3), field<&TForm1::Label3>},
    Member{form1::labelId(4), field<&TForm1::Label4>},
    Member{form1::labelId(5), field<&TForm1::Label5>},
    Member{form1::labelId(6), field<&TForm1::Label6>},
    Member{form1::labelId(7), field<&TForm1::Label7>},
    Member{form1::labelId(8), field<&TForm1::Label8>},
    Member{form1::labelId(9), field<&TForm1::Label9>},
    Member{form1::labelId(10), field<&TForm1::Label10>},
    Member{form1::labelId(11), field<&TForm1::Label11>},
    Member{form1::labelId(12), field<&TForm1::Label12>},
    Member{form1::labelId(13), field<&TForm1::Label13>},
    Member{form1::OKButtonId, field<&TForm1::OKButton>},
    Member{form1::CancelButtonId, field<&TForm1::CancelButton>},
    Member{form1::ResolutionBoxId, field<&TForm1::ResolutionBox>},
    Member{form1::Panel1Id, field<&TForm1::Panel1>},
    Member{form1::OstrelLogoId, field<&TForm1::OstrelLogo>},
};

// Makes one Member for each row of the table of sizes: row 3 gives id 303 with choiceAt<3>. A size
// added to that table gets its entry here without an edit.
template <std::size_t... Rows>
constexpr std::array<Member, sizeof...(Rows)> choiceMembers(std::index_sequence<Rows...> /*rows*/)
{
    return {Member{form1::choiceId(Rows), choiceAt<Rows>}...};
}

constexpr auto ChoiceMembers = choiceMembers(std::make_index_sequence<ResolutionCount>());

// Gives nullptr for an id in neither table. The check below rules that out for each row, and so
// for each parent that is not the window, since such a parent is itself a row.
constexpr Accessor memberWithId(int id)
{
    const auto withId = [id](const Member& member) { return member.id == id; };
    if (const auto* const named = std::ranges::find_if(NamedMembers, withId); named != NamedMembers.end()) {
        return named->control;
    }
    if (const auto* const choice = std::ranges::find_if(ChoiceMembers, withId); choice != ChoiceMembers.end()) {
        return choice->control;
    }
    return nullptr;
}

static_assert(std::ranges::all_of(form1::Controls,
                                  [](const form1::Row& row) { return memberWithId(row.id) != nullptr; }),
              "a row of form1::Controls names no control of TForm1: add it to NamedMembers");

constexpr FontSpec fontOf(const form1::Font& font) { return {font.face, font.height, font.bold}; }

constexpr ControlSpec specOf(const form1::Row& row)
{
    std::optional<COLORREF> colour;
    if (row.colour) {
        // RGB puts red in the lowest byte: TitleBlue, {0, 128, 192}, becomes 0x00C08000.
        colour = RGB(row.colour->Red, row.colour->Green, row.colour->Blue);
    }
    return {row.x, row.y, row.width, row.height, row.text, fontOf(row.font), colour, row.id};
}

constexpr std::array<ControlPlacement, form1::ControlCount> placements()
{
    std::array<ControlPlacement, form1::ControlCount> joined{};
    for (std::size_t index = 0; index < joined.size(); ++index) {
        const form1::Row& row = form1::Controls.at(index);
        // WindowId names no member, so it becomes the nullptr that stands for the window. The
        // banner's parent id, 400, becomes the function that returns Panel1.
        joined.at(index) = {memberWithId(row.id),
                            row.parentId == form1::WindowId ? nullptr : memberWithId(row.parentId), specOf(row)};
    }
    return joined;
}

constexpr std::array<ControlPlacement, form1::ControlCount> Layout = placements();

constexpr std::array<ControlSpec, 3> clientNoteSpecs()
{
    static_assert(form1::ClientNoteLines.size() == 3, "TForm1::ClientNote and ClientNoteLines hold one label a line");
    std::array<ControlSpec, 3> lines{};
    for (std::size_t line = 0; line < lines.size(); ++line) {
        lines.at(line) = specOf(form1::ClientNoteLines.at(line));
    }
    return lines;
}

}  // namespace

// With constinit the build fails unless the value is a constant, so other files' globals can read
// it while they are being initialised.
constinit const FormSpec Form1Spec{form1::Form.caption, form1::Form.clientWidth, form1::Form.clientHeight,
                                   fontOf(form1::Form.font)};

constinit const ControlSpec ResolutionNoteSpec = specOf(form1::ResolutionNote);

constinit const std::array<ControlSpec, 3> ClientNoteLines = clientNoteSpecs();

// The span refers to a constant that lasts as long as the program, so callers may keep it.
std::span<const ControlPlacement> form1Layout() { return Layout; }
