#include "window/Window.h"

#include <exception>

#include "window/Controls.h"
#include "window/Pause.h"

namespace {

constexpr const char* ClassName = "OstrelResolutionWindow";

Window::ErrorReporter errorReporter = nullptr;

void report(const char* message)
{
    if (errorReporter != nullptr) {
        errorReporter(message);
    }
}

}  // namespace

Window::~Window()
{
    if (hwnd_ != nullptr) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void Window::setErrorReporter(ErrorReporter reporter) { errorReporter = reporter; }

bool Window::registerClass()
{
    static const bool registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);  // NOLINT: Windows' own resource macro
        // Each at the size the system shows it at this DPI, from the icon's
        // images of 16 to 256 pixels: the small one in the title bar.
        windowClass.hIcon = LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(1));
        windowClass.hIconSm = static_cast<HICON>(LoadImageA(windowClass.hInstance, MAKEINTRESOURCEA(1), IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), 0));
        windowClass.lpszClassName = ClassName;
        return RegisterClassExA(&windowClass) != 0;
    }();
    return registered;
}

bool Window::create(HWND parent, const std::string& text, DWORD style, DWORD exStyle, int x, int y, int width,
                    int height, int id)
{
    if (!registerClass()) {
        return false;
    }
    auto* const menuOrId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
    CreateWindowExA(exStyle, ClassName, text.c_str(), style, x, y, width, height, parent,
                    parent != nullptr ? menuOrId : nullptr, GetModuleHandleA(nullptr), this);
    return hwnd_ != nullptr;
}

bool Window::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND: {
        RECT area;
        GetClientRect(hwnd_, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        result = 1;
        return true;
    }
    case WM_SETCURSOR:
        // The wait cursor over every window while the program waits; the
        // children ask their parent first.
        if (!isPausing()) {
            return false;
        }
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));  // NOLINT: Windows' own resource macro
        result = TRUE;
        return true;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        return true;
    case WM_GETFONT:
        result = reinterpret_cast<LRESULT>(font_);
        return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Our controls answer for their own colours.
        if (Control* control = Control::fromHandle(reinterpret_cast<HWND>(lParam))) {
            if (HBRUSH brush = control->paintColours(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

LRESULT CALLBACK Window::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (self == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    try {
        if (message == WM_CREATE) {
            return self->onCreate() ? 0 : -1;
        }
        LRESULT result = 0;
        if (self->onMessage(message, wParam, lParam, result)) {
            return result;
        }
    } catch (const std::exception& error) {
        report(error.what());
        if (message == WM_CREATE) {
            return -1;
        }
    } catch (...) {
        report("Unexpected error");
        if (message == WM_CREATE) {
            return -1;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
