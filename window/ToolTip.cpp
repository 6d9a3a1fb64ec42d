#include "window/ToolTip.h"

#include <commctrl.h>

#include "win32/WideText.h"

namespace {

// The common controls from the system's own folder, never from the folder
// the program was started in, where any DLL of that name might lie.
bool loadCommonControls()
{
    static const bool loaded = [] {
        const std::wstring system =
            filledIn([](wchar_t* text, DWORD room) { return GetSystemDirectoryW(text, room); });
        const HMODULE library = system.empty() ? nullptr : LoadLibraryW((system + L"\\comctl32.dll").c_str());
        if (library == nullptr) {
            return false;
        }
        using Initialise = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto initialise =
            reinterpret_cast<Initialise>(reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControlsEx")));
        const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        return initialise != nullptr && initialise(&classes) != FALSE;
    }();
    return loaded;
}

}  // namespace

ToolTip::~ToolTip()
{
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

bool ToolTip::attach(HWND owner, HWND tool, int maxWidth)
{
    if (window_ != nullptr || !loadCommonControls()) {
        return window_ != nullptr;
    }
    window_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) {
        return false;
    }
    // The size that every version of the common controls takes.
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(window_, TTM_SETMAXTIPWIDTH, 0, maxWidth);
    // The mouse is on the control already: the tip starts from there, as
    // if it had seen the move that brought it.
    MSG move{};
    move.hwnd = tool;
    move.message = WM_MOUSEMOVE;
    GetCursorPos(&move.pt);
    POINT inTool = move.pt;
    ScreenToClient(tool, &inTool);
    move.lParam = MAKELPARAM(inTool.x, inTool.y);
    move.time = GetMessageTime();
    SendMessageW(window_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    return true;
}

bool ToolTip::asksForText(LPARAM notification) const
{
    const auto* header = reinterpret_cast<const NMHDR*>(notification);
    return window_ != nullptr && header->hwndFrom == window_ && header->code == TTN_GETDISPINFOW;
}

void ToolTip::fill(LPARAM notification, const std::string& text)
{
    text_ = wide(text);
    reinterpret_cast<NMTTDISPINFOW*>(notification)->lpszText = text_.data();
}
