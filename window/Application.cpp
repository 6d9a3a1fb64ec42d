#include "window/Application.h"

#include "window/MessageBox.h"
#include "window/Window.h"

namespace {

Application* current = nullptr;

bool modifierHeld()
{
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0 || (GetKeyState(VK_CONTROL) & 0x8000) != 0 ||
           (GetKeyState(VK_MENU) & 0x8000) != 0;
}

bool isPushButton(HWND window)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    const LONG_PTR type = GetWindowLongPtrA(window, GWL_STYLE) & BS_TYPEMASK;
    return lstrcmpiA(className, "BUTTON") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

}  // namespace

Application::Application()
{
    current = this;
    Window::setErrorReporter(reportUnhandled);
}

Application::~Application()
{
    Window::setErrorReporter(nullptr);
    current = nullptr;
}

Application& Application::instance() { return *current; }

void Application::reportUnhandled(const char* message)
{
    if (current != nullptr) {
        current->showError(message);
    }
}

void Application::showError(const std::string& message) const
{
    showErrorBox(mainWindow_, title_, message + ".");
}

// Enter clicks the focused push button, else the default one (IDOK); Esc
// clicks the cancel button (IDCANCEL). With Shift, Ctrl or Alt held they do
// nothing.
bool Application::translateDialogKey(MSG& message) const
{
    if (message.message != WM_KEYDOWN || (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE)) {
        return false;
    }
    if (modifierHeld()) {
        return true;
    }
    HWND button = nullptr;
    if (message.wParam == VK_ESCAPE) {
        button = GetDlgItem(mainWindow_, IDCANCEL);
    } else {
        const HWND focus = GetFocus();
        button = (IsChild(mainWindow_, focus) && isPushButton(focus)) ? focus : GetDlgItem(mainWindow_, IDOK);
    }
    if (button != nullptr && IsWindowEnabled(button)) {
        SendMessageA(mainWindow_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
    return true;
}

int Application::run()
{
    if (mainWindow_ == nullptr) {
        return 1;
    }
    ShowWindow(mainWindow_, SW_SHOWNORMAL);
    UpdateWindow(mainWindow_);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (IsWindow(mainWindow_) && (translateDialogKey(message) || IsDialogMessageA(mainWindow_, &message))) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
