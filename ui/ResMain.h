// The resolution chooser: the program's one window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "save/SavePorts.h"
#include "settings/IniFile.h"
#include "win32/Win32FileSystem.h"
#include "window/Controls.h"
#include "window/Pause.h"
#include "window/ToolTip.h"
#include "window/Window.h"

inline constexpr int BannerBitmapId = 100;

class TForm1 : public Window {
public:
    TForm1() = default;

    // Builds the window from its layout and runs FormCreate; false when the
    // program must end (no settings file, or an error already reported).
    bool createForm();

    Label Label1;
    PushButton OKButton{true};
    PushButton CancelButton;
    Label Label2;
    Label Label3;
    GroupBox ResolutionBox;
    RadioButton Res0, Res1, Res2, Res3, Res4, Res5, Res6, Res7, Res8, Res9;
    Label Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label11, Label12, Label13;
    Panel Panel1;
    Picture OstrelLogo{BannerBitmapId};
    // Made only for a file that holds a size outside the ten.
    Label ResolutionNote;
    // Made only where the game's folder holds the CnCNet client.
    std::array<Label, 3> ClientNote;

    void CancelButtonClick();
    void OKButtonClick();
    void FormCreate();
    void FormShow();

    // Child i of ResolutionBox: the choice for row i of the table of sizes.
    RadioButton& choice(std::size_t row);

protected:
    bool onCreate() override;
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void focusControl(const Control& control);
    void showResolutionNote();
    void showClientNote();
    // What "Set Resolution!" will write, for its tip.
    [[nodiscard]] std::string saveTargetText();
    // The checked choice's row of the resolution table.
    [[nodiscard]] std::size_t checkedRow();
    // What a tip or a save needs of the system.
    [[nodiscard]] SavePorts savePorts();
    void close();

    // While a save runs, the window may not close nor let the session end.
    class SavingGuard {
    public:
        explicit SavingGuard(TForm1& form);
        SavingGuard(const SavingGuard&) = delete;
        SavingGuard& operator=(const SavingGuard&) = delete;
        ~SavingGuard();

    private:
        TForm1& form_;
    };

    // A save that waits out another program's hold keeps the window alive.
    Win32FileSystem files_{pauseKeepingWindowsAlive};
    std::unique_ptr<TIniFile> IniFile;
    std::int32_t CurrentWidth = 0;
    std::int32_t CurrentHeight = 0;
    bool saving_ = false;

    Scale scale_ = Scale::ofScreen();
    FontCache fonts_;
    HWND activeControl_ = nullptr;
    ToolTip saveTip_;
};
