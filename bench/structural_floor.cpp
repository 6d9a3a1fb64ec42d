// The structural floor for the start-up benchmark: the program's window with
// its 28 child windows, of the same classes and styles, at the same places,
// in the same parents, shown and painted, and nothing else: no fonts,
// colours, pictures, registry, settings file or keyboard handling. What the
// windows that the layout needs cost, whoever creates them. Ends on WM_CLOSE.
#include <windows.h>

#include <array>

namespace {

enum class Kind { Label, DefaultButton, Button, Container, Radio, Picture };

struct Child {
    Kind kind;
    int parent;  // row of the container, or -1 for the window
    RECT place;  // left, top, width, height at 96 DPI
    const char* text;
};

constexpr int Box = 15;
constexpr int Panel = 26;

constexpr std::array<Child, 28> Children{{
    {Kind::Label, -1, {62, 48, 297, 41}, "Resolution Changer"},
    {Kind::Label, -1, {63, 88, 287, 16}, "[ for Command && Conquer - Tiberian Sun ]"},
    {Kind::Label, -1, {360, 56, 40, 13}, " Ver. 1.1"},
    {Kind::Label, -1, {208, 160, 52, 13}, "Warning:"},
    {Kind::Label, -1, {208, 176, 105, 13}, "Only select resolutions"},
    {Kind::Label, -1, {208, 192, 124, 13}, "supported by your monitor!"},
    {Kind::Label, -1, {208, 216, 135, 13}, "Use entirely at your own risk."},
    {Kind::Label, -1, {55, 328, 83, 13}, "Brought to you by"},
    {Kind::Label, -1, {144, 328, 93, 13}, "Ostrel Works"},
    {Kind::Label, -1, {240, 328, 115, 13}, "www.ostrel.example"},
    {Kind::Label, -1, {96, 344, 42, 13}, "(c) 2026"},
    {Kind::Label, -1, {144, 344, 22, 13}, "Vex"},
    {Kind::Label, -1, {168, 344, 141, 13}, "www.ostrel.example/vex"},
    {Kind::DefaultButton, -1, {208, 288, 137, 25}, "Set Resolution!"},
    {Kind::Button, -1, {209, 256, 135, 23}, "Cancel"},
    {Kind::Container, -1, {64, 120, 129, 193}, "Resolutions "},
    {Kind::Radio, Box, {8, 16, 113, 17}, "640 x 400"},
    {Kind::Radio, Box, {8, 33, 113, 17}, "640 x 480"},
    {Kind::Radio, Box, {8, 50, 113, 17}, "800 x 600"},
    {Kind::Radio, Box, {8, 67, 113, 17}, "960 x 720"},
    {Kind::Radio, Box, {8, 84, 113, 17}, "1024 x 768"},
    {Kind::Radio, Box, {8, 101, 113, 17}, "1152 x 864"},
    {Kind::Radio, Box, {8, 118, 113, 17}, "1280 x 960"},
    {Kind::Radio, Box, {8, 135, 113, 17}, "1280 x 1024"},
    {Kind::Radio, Box, {8, 152, 113, 17}, "1600 x 1024"},
    {Kind::Radio, Box, {8, 169, 113, 17}, "1600 x 1200"},
    {Kind::Container, -1, {0, 0, 416, 55}, "Panel1"},
    {Kind::Picture, Panel, {0, 0, 416, 55}, ""},
}};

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

HWND create(const Child& child, HWND parent, int id, int dpi, HINSTANCE instance)
{
    const char* className = "STATIC";
    DWORD style = ChildStyle;
    DWORD exStyle = 0;
    switch (child.kind) {
    case Kind::Label: style |= SS_LEFTNOWORDWRAP; break;
    case Kind::Picture: style |= SS_BITMAP | SS_CENTERIMAGE; break;
    case Kind::DefaultButton: className = "BUTTON"; style |= WS_TABSTOP | BS_DEFPUSHBUTTON; break;
    case Kind::Button: className = "BUTTON"; style |= WS_TABSTOP | BS_PUSHBUTTON; break;
    case Kind::Radio: className = "BUTTON"; style |= BS_AUTORADIOBUTTON | (id == 300 ? WS_GROUP : 0); break;
    case Kind::Container:
        className = "FloorContainer";
        style |= WS_CLIPCHILDREN;
        exStyle = WS_EX_CONTROLPARENT;
        break;
    }
    const auto scaled = [dpi](LONG value) { return static_cast<int>(value) * dpi / 96; };
    return CreateWindowExA(exStyle, className, child.text, style, scaled(child.place.left), scaled(child.place.top),
                           scaled(child.place.right), scaled(child.place.bottom), parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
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
    RECT frame{0, 0, 416 * dpi / 96, 371 * dpi / 96};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, 0);
    const HWND window = CreateWindowA("FloorWindow", "Structural floor", FormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                      nullptr);
    std::array<HWND, Children.size()> created{};
    const std::array<int, 28> ids{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, IDOK,
                                  IDCANCEL, 200, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 400, 401};
    for (std::size_t row = 0; row < Children.size(); ++row) {
        const Child& child = Children[row];
        const HWND parent = child.parent < 0 ? window : created[static_cast<std::size_t>(child.parent)];
        created[row] = create(child, parent, ids[row], dpi, instance);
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
