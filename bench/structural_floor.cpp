// The structural floor for the start-up benchmark: the program's window with
// its child windows, made from the program's own layout table
// (ui/Form1Layout.h): of the same classes and styles, at the same places, in
// the same parents, shown and painted, and nothing else: no fonts, colours,
// pictures, registry, settings file or keyboard handling. What the windows
// that the layout needs cost, whoever creates them. Ends on WM_CLOSE.
#include <windows.h>

#include <array>

#include "ui/Form1Layout.h"

namespace {

// The row of each control's parent, for a parent found by its id; the
// window's own children have none.
constexpr std::size_t NoParent = form1::ControlCount;

constexpr std::array<std::size_t, form1::ControlCount> parentRows()
{
    std::array<std::size_t, form1::ControlCount> rows{};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int parentId = form1::Controls.at(row).parentId;
        rows.at(row) = parentId == form1::WindowId ? NoParent : form1::indexOf(parentId);
    }
    return rows;
}

constexpr std::array<std::size_t, form1::ControlCount> ParentRows = parentRows();

constexpr DWORD ChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Ends as the program does: the windows go with the process.
    if (message == WM_CLOSE || message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (message == WM_ERASEBKGND) {
        RECT area;
        GetClientRect(window, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND create(const form1::Row& child, HWND parent, int dpi, HINSTANCE instance)
{
    const char* className = "STATIC";
    DWORD style = ChildStyle;
    DWORD exStyle = 0;
    switch (child.kind) {
    case form1::Kind::Label: style |= SS_LEFTNOWORDWRAP; break;
    case form1::Kind::Picture: style |= SS_BITMAP | SS_CENTERIMAGE; break;
    case form1::Kind::DefaultButton: className = "BUTTON"; style |= WS_TABSTOP | BS_DEFPUSHBUTTON; break;
    case form1::Kind::Button: className = "BUTTON"; style |= WS_TABSTOP | BS_PUSHBUTTON; break;
    case form1::Kind::RadioButton:
        className = "BUTTON";
        style |= BS_AUTORADIOBUTTON | (child.id == form1::choiceId(0) ? WS_GROUP : 0);
        break;
    case form1::Kind::GroupBox:
    case form1::Kind::Panel:
        className = "FloorContainer";
        style |= WS_CLIPCHILDREN;
        exStyle = WS_EX_CONTROLPARENT;
        break;
    }
    const auto scaled = [dpi](int value) { return value * dpi / 96; };
    return CreateWindowExA(exStyle, className, child.text, style, scaled(child.x), scaled(child.y), scaled(child.width),
                           scaled(child.height), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(child.id)),
                           instance, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int show)
{
    SetProcessDPIAware();  // the program declares this in its manifest
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "FloorWindow";
    RegisterClassA(&windowClass);
    windowClass.lpszClassName = "FloorContainer";
    RegisterClassA(&windowClass);

    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT frame{0, 0, form1::Form.clientWidth * dpi / 96, form1::Form.clientHeight * dpi / 96};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, 0);
    const HWND window = CreateWindowA("FloorWindow", "Structural floor", FormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                      nullptr);
    std::array<HWND, form1::ControlCount> created{};
    for (std::size_t row = 0; row < form1::ControlCount; ++row) {
        const HWND parent = ParentRows[row] == NoParent ? window : created[ParentRows[row]];
        created[row] = create(form1::Controls[row], parent, dpi, instance);
    }
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
