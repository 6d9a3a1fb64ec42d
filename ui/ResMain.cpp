#include "ui/ResMain.h"

#include <array>
#include <optional>
#include <string>

#include "files/Paths.h"
#include "save/SaveWords.h"
#include "save/SizeSave.h"
#include "settings/Resolutions.h"
#include "settings/SettingsLocation.h"
#include "stores/CnCNetClient.h"
#include "ui/ResMainLayout.h"
#include "win32/Elevation.h"
#include "win32/SystemFolders.h"
#include "win32/Win32Registry.h"
#include "window/Application.h"
#include "window/MessageBox.h"

namespace {

constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// While it lives, a drive with no disk in it (a Steam library on a card
// reader, say) is "not there" to this thread, never the system's "There is
// no disk in the drive" box.
class NoDiskBoxes {
public:
    NoDiskBoxes() { SetThreadErrorMode(GetThreadErrorMode() | SEM_FAILCRITICALERRORS, &previous_); }
    NoDiskBoxes(const NoDiskBoxes&) = delete;
    NoDiskBoxes& operator=(const NoDiskBoxes&) = delete;
    ~NoDiskBoxes() { SetThreadErrorMode(previous_, nullptr); }

private:
    DWORD previous_ = 0;
};

}  // namespace

bool TForm1::createForm()
{
    RECT frame{0, 0, scale_(Form1Spec.clientWidth), scale_(Form1Spec.clientHeight)};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, 0);
    return create(nullptr, Form1Spec.caption, FormStyle, 0, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                  frame.bottom - frame.top);
}

bool TForm1::onCreate()
{
    // The main window from its first message on, so that boxes shown while
    // it is created belong to it.
    Application::instance().setMainWindow(handle());
    SendMessageA(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.get(Form1Spec.font, scale_)), FALSE);
    for (const ControlPlacement& placement : form1Layout()) {
        const HWND parent = placement.parent != nullptr ? placement.parent(*this).handle() : handle();
        if (!placement.control(*this).create(parent, placement.design, scale_, fonts_)) {
            return false;
        }
    }
    TextGauge gauge;
    for (const ControlPlacement& placement : form1Layout()) {
        placement.control(*this).settle(gauge);
    }
    FormCreate();
    return IniFile != nullptr;
}

void TForm1::FormCreate()
{
    const SettingsLocation location = [this] {
        const NoDiskBoxes quiet;
        return locateSettingsFile(Win32Registry(), files_, systemVirtualStore(), runsElevated);
    }();
    if (!location.exists) {
        showErrorBox(handle(), "C&C Tiberian Sun not found.",
                     "Please make sure Tiberian Sun is installed on your computer, and copy the resolution changer "
                     "into your C&C 2 folder.");
        return;
    }
    // The game may keep its own copy of a file in a protected folder; if so,
    // that copy is the one it uses, and the one to edit.
    IniFile = std::make_unique<TIniFile>(location.SettingsPath, files_, location.virtualCopy);
}

void TForm1::FormShow()
{
    Res0.check();
    if (!IniFile) {
        return;
    }
    // A launcher that sets the size itself: the window says so.
    if (holdsCnCNetClient(paths::folderOf(files_.fullPath(IniFile->originalPath())), files_)) {
        showClientNote();
    }
    CurrentWidth = IniFile->readInteger("Video", "ScreenWidth", DefaultResolution.Width);
    CurrentHeight = IniFile->readInteger("Video", "ScreenHeight", DefaultResolution.Height);
    if (const std::optional<std::size_t> row = findResolution(CurrentWidth, CurrentHeight)) {
        choice(*row).check();
        focusControl(choice(*row));
        return;
    }
    // A size set elsewhere, a widescreen one say: the window says what it
    // is, and Enter, on "Cancel", keeps it, unless the player picks one.
    showResolutionNote();
    focusControl(CancelButton);
}

void TForm1::showResolutionNote()
{
    const std::string text = std::string(SettingsFileName) + ": " + std::to_string(CurrentWidth) + " x " +
                             std::to_string(CurrentHeight);
    ControlSpec note = ResolutionNoteSpec;
    note.text = text.c_str();
    if (ResolutionNote.create(handle(), note, scale_, fonts_)) {
        TextGauge gauge;
        ResolutionNote.settle(gauge);
    }
}

void TForm1::showClientNote()
{
    TextGauge gauge;
    for (std::size_t line = 0; line < ClientNote.size(); ++line) {
        if (ClientNote.at(line).handle() == nullptr &&
            ClientNote.at(line).create(handle(), ClientNoteLines.at(line), scale_, fonts_)) {
            ClientNote.at(line).settle(gauge);
        }
    }
}

std::string TForm1::saveTargetText()
{
    if (!IniFile) {
        return {};  // saved or cancelled, or a save is under way
    }
    return saveTipText(previewSave(*IniFile, Resolutions[checkedRow()], savePorts()));
}

std::size_t TForm1::checkedRow()
{
    std::size_t row = 0;
    while (row < Resolutions.size() && !choice(row).checked()) {
        ++row;
    }
    return row < Resolutions.size() ? row : 0;
}

SavePorts TForm1::savePorts()
{
    // Asked anew each time: a tip or a save may come long after start-up.
    return {files_, systemVirtualStore(), rendererPlacesIn(machineDataFolder(), userDataFolder()), runsElevated,
            [] { return followNoJunctionsOfStandardUsers(); }};
}

void TForm1::OKButtonClick()
{
    if (!IniFile) {
        return;  // already saved or cancelled
    }
    // Released when the save is done, failed or not; taken out of the field
    // now, so that nothing that arrives while the save waits can use it.
    const std::unique_ptr<TIniFile> file = std::move(IniFile);
    const SaveResult result = [&] {
        const SavingGuard saving(*this);
        return saveSize(*file, Resolutions[checkedRow()], savePorts());
    }();
    if (!result.saved()) {
        showErrorBox(handle(), SaveFailedCaption, saveFailedText(result));
    }
    close();
}

void TForm1::CancelButtonClick()
{
    if (!IniFile) {
        return;
    }
    IniFile.reset();
    close();
}

RadioButton& TForm1::choice(std::size_t row)
{
    static constexpr std::array choices{&TForm1::Res0, &TForm1::Res1, &TForm1::Res2, &TForm1::Res3, &TForm1::Res4,
                                        &TForm1::Res5, &TForm1::Res6, &TForm1::Res7, &TForm1::Res8, &TForm1::Res9};
    static_assert(choices.size() == ResolutionCount,
                  "one choice a size: for each size added to settings/Resolutions.h, add a RadioButton ResN to TForm1 "
                  "(ui/ResMain.h) and to this list");
    return this->*choices.at(row);
}

void TForm1::focusControl(const Control& control)
{
    activeControl_ = control.handle();
    if (GetActiveWindow() == handle()) {
        SetFocus(activeControl_);
    }
}

void TForm1::close() { SendMessageA(handle(), WM_CLOSE, 0, 0); }

TForm1::SavingGuard::SavingGuard(TForm1& form) : form_(form)
{
    form_.saving_ = true;
    // Disabled, as behind a modal box: what the player clicks does nothing,
    // and other programs can see that the window is busy.
    EnableWindow(form_.handle(), FALSE);
    ShutdownBlockReasonCreate(form_.handle(), L"Saving the game's settings");
}

TForm1::SavingGuard::~SavingGuard()
{
    ShutdownBlockReasonDestroy(form_.handle());
    EnableWindow(form_.handle(), TRUE);
    form_.saving_ = false;
}

bool TForm1::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) {
            return false;
        }
        if (LOWORD(wParam) == IDOK) {
            OKButtonClick();
        } else if (LOWORD(wParam) == IDCANCEL) {
            CancelButtonClick();
        } else if (Control* clicked = Control::fromHandle(reinterpret_cast<HWND>(lParam));
                   clicked != nullptr && clicked->asRadioButton() != nullptr) {
            clicked->asRadioButton()->check();  // keeps the checked choice the group's only tab stop
        }
        result = 0;
        return true;
    case WM_SETCURSOR:
        // The mouse over "Set Resolution!" for the first time: time to make
        // its tip, and not before, so that start-up never pays for it.
        if (reinterpret_cast<HWND>(wParam) == OKButton.handle() && !saveTip_.exists() && !isPausing()) {
            saveTip_.attach(handle(), OKButton.handle(), scale_(480));
        }
        return Window::onMessage(message, wParam, lParam, result);
    case WM_NOTIFYFORMAT:
        if (lParam != NF_QUERY) {
            return false;
        }
        result = NFR_UNICODE;  // the tip asks for its text in UTF-16
        return true;
    case WM_QUERYENDSESSION:
        // Logging off now would end the program with the save half done.
        result = saving_ ? FALSE : TRUE;
        return true;
    case WM_NOTIFY:
        if (!saveTip_.asksForText(lParam)) {
            return false;
        }
        saveTip_.fill(lParam, saveTargetText());
        return true;
    case WM_SHOWWINDOW:
        if (wParam != FALSE) {
            FormShow();
        }
        return false;
    case WM_ACTIVATE:
        // Keep the focus where the user left it; otherwise Windows would put
        // it on the first radio button, which would check itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (IsChild(handle(), focus)) {
                activeControl_ = focus;
            }
        } else {
            const HWND target = IsWindow(activeControl_) ? activeControl_ : GetNextDlgTabItem(handle(), nullptr, FALSE);
            SetFocus(target);
        }
        result = 0;
        return true;
    case WM_CLOSE:
        // Not while a save waits: the program closes once it is done, after
        // any box that says it failed. Otherwise closing the form ends the
        // program: the loop stops and the windows go with the process (see
        // WinMain).
        if (!saving_) {
            PostQuitMessage(0);
        }
        result = 0;
        return true;
    case WM_DESTROY:
        PostQuitMessage(0);
        result = 0;
        return true;
    default:
        return Window::onMessage(message, wParam, lParam, result);
    }
}
