#include "Driver.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "settings/Resolutions.h"

namespace {

constexpr const char* GameKey = "Software\\Westwood\\Tiberian Sun";

struct Search {
    DWORD processId;
    const char* className;
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK findWindow(HWND hwnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    char className[64] = {};
    GetClassNameA(hwnd, className, sizeof className);
    if (processId == search->processId && lstrcmpA(className, search->className) == 0 &&
        (!search->visibleOnly || IsWindowVisible(hwnd))) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND findTopLevel(DWORD processId, const char* className, bool visibleOnly = true)
{
    Search search{processId, className, visibleOnly, nullptr};
    EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct ChildSearch {
    int id;
    HWND found;
};

BOOL CALLBACK findChild(HWND hwnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<ChildSearch*>(lParam);
    if (GetDlgCtrlID(hwnd) == search->id) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

void send(INPUT* inputs, UINT count) { SendInput(count, inputs, sizeof(INPUT)); }

INPUT keyInput(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Reads every window in device pixels, whatever the screen's DPI.
const bool dpiAware = SetProcessDPIAware() != FALSE;

}  // namespace

std::string testProgramFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/"));
}

std::string programResource(LPCSTR name, LPCSTR type)
{
    const HMODULE program = LoadLibraryExA((testProgramFolder() + "\\ResolutionChanger.exe").c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (program == nullptr) {
        throw std::runtime_error("cannot read the program's resources");
    }
    std::string text;
    if (const HRSRC found = FindResourceA(program, name, type)) {
        const auto* data = static_cast<const char*>(LockResource(LoadResource(program, found)));
        text.assign(data, SizeofResource(program, found));
    }
    FreeLibrary(program);
    return text;
}

std::filesystem::path systemFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
        throw std::runtime_error("the system names no such folder");
    }
    return path;
}

std::wstring wideFromUtf8(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                                             static_cast<int>(text.size()), wide.data(),
                                                             static_cast<int>(wide.size()))));
    return wide;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// A token to start a program with `rights`: null where this process's own
// has them, else the one linked to it (elevated or limited), as a token a
// process can start with, which the caller closes. Older Wine starts every
// program elevated, newer Wine with a limited token; either way the other
// one is linked to it, as for an administrator on Windows.
HANDLE tokenFor(Rights rights)
{
    HANDLE own = nullptr;
    TOKEN_ELEVATION elevation{};
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own) ||
        !GetTokenInformation(own, TokenElevation, &elevation, sizeof elevation, &size)) {
        throw std::runtime_error("cannot tell this process's rights");
    }
    HANDLE primary = nullptr;
    const bool ownServes = (elevation.TokenIsElevated != 0) == (rights == Rights::Elevated);
    const bool made = ownServes || (GetTokenInformation(own, TokenLinkedToken, &linked, sizeof linked, &size) &&
                                    DuplicateTokenEx(linked.LinkedToken, MAXIMUM_ALLOWED, nullptr,
                                                     SecurityImpersonation, TokenPrimary, &primary));
    for (const HANDLE handle : {own, linked.LinkedToken}) {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
    if (!made) {
        throw std::runtime_error("no token with those rights is linked to this process's");
    }
    return primary;
}

}  // namespace

Program::Program(const std::filesystem::path& folder, const std::wstring& environment, std::optional<Rights> rights)
{
    const std::filesystem::path program = std::filesystem::path(testProgramFolder()) / "ResolutionChanger.exe";
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring block = environment;
    wchar_t* const variables = block.empty() ? nullptr : block.data();
    bool started = false;
    if (const HANDLE token = rights ? tokenFor(*rights) : nullptr; token != nullptr) {
        started = CreateProcessAsUserW(token, nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                       CREATE_UNICODE_ENVIRONMENT, variables, folder.c_str(), &startup, &info_) != 0;
        CloseHandle(token);
    } else {
        started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                                 variables, folder.c_str(), &startup, &info_) != 0;
    }
    if (!started) {
        throw std::runtime_error("cannot start the program");
    }
    WaitForInputIdle(info_.hProcess, 10000);
}

Program::~Program()
{
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 99);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

HWND Program::waitForWindow(DWORD timeoutMs) const
{
    HWND found = nullptr;
    waitUntil([&] { return (found = findTopLevel(info_.dwProcessId, "OstrelResolutionWindow")) != nullptr; },
              timeoutMs);
    // Keys go where the focus is: none may be sent before the window has it.
    if (found != nullptr) {
        waitUntil([&] { return focusOf(*this) != nullptr; });
    }
    return found;
}

HWND Program::waitForMessageBox(DWORD timeoutMs) const
{
    HWND found = nullptr;
    waitUntil([&] { return (found = findTopLevel(info_.dwProcessId, "#32770")) != nullptr; }, timeoutMs);
    return found;
}

std::optional<DWORD> Program::waitForExit(DWORD timeoutMs) const
{
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

bool Program::hasVisibleWindow(const char* className) const
{
    return findTopLevel(info_.dwProcessId, className) != nullptr;
}

MessageBoxSeen readMessageBox(HWND box)
{
    // The message text is the static control with ID 0xFFFF.
    return {textOf(box), textOf(GetDlgItem(box, 0xFFFF))};
}

void pressOk(HWND box)
{
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

HWND control(HWND window, int id)
{
    ChildSearch search{id, nullptr};
    EnumChildWindows(window, findChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string textOf(HWND window)
{
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

RECT clientRect(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

RECT rectIn(HWND parent, HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool isChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool isTabStop(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_TABSTOP) != 0; }

HWND focusOf(const Program& program)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(program.threadId(), &info) ? info.hwndFocus : nullptr;
}

std::vector<int> checkedRows(HWND window)
{
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(ResolutionCount); ++row) {
        if (isChecked(control(window, FirstChoiceId + row))) {
            rows.push_back(row);
        }
    }
    return rows;
}

HWND focusBecomes(const Program& program, HWND expected, DWORD timeoutMs)
{
    return becomes([&] { return focusOf(program); }, expected, timeoutMs);
}

std::vector<int> checkedBecomes(HWND window, int row, DWORD timeoutMs)
{
    return becomes([window] { return checkedRows(window); }, std::vector<int>{row}, timeoutMs);
}

std::vector<HWND> children(HWND parent)
{
    std::vector<HWND> found;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        found.push_back(child);
    }
    return found;
}

void saveTheNextChoice(const Program& program, int checkedRow)
{
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(checkedBecomes(window, checkedRow), std::vector<int>{checkedRow});
    pressKey(VK_DOWN);
    pressKey(VK_RETURN);
    // A save that meets no hold, and one that the folder refuses (its copy is
    // made instead), never waits: it ends well before the 6.5 s that a hold
    // is waited for, and with ample room for a busy machine.
    EXPECT_EQ(program.waitForExit(5000), std::optional<DWORD>(0));
}

namespace {

// Expects a box of the program that says exactly this, answers it, and
// expects the program to end with `exitCode`.
void expectBoxThenExit(const Program& program, const char* caption, const std::string& text, DWORD exitCode)
{
    const HWND box = program.waitForMessageBox();
    ASSERT_NE(box, nullptr);
    const MessageBoxSeen seen = readMessageBox(box);
    EXPECT_EQ(seen.caption, caption);
    EXPECT_EQ(seen.text, text);
    pressOk(box);
    EXPECT_EQ(program.waitForExit(), std::optional<DWORD>(exitCode));
}

}  // namespace

void expectSaveRefusedSaying(const Program& program, const std::string& more)
{
    expectBoxThenExit(program, "Unable to save configuration!",
                      "Make sure this program is located in your C&C 2 folder, the game is not running, and that no "
                      "files are write protected." +
                          more,
                      0);
}

void expectSaveRefused(const Program& program, const std::string& unreadable)
{
    const std::string line = "\r\n\r\nThis file could not be read, so nothing was saved:\r\n";
    expectSaveRefusedSaying(program, unreadable.empty() ? "" : line + unreadable);
}

void expectSaveRefusedForFolder(const Program& program, const std::string& unlisted)
{
    expectSaveRefusedSaying(program, "\r\n\r\nThis folder could not be listed, so nothing was saved:\r\n" + unlisted);
}

void expectNotFound(const Program& program)
{
    ASSERT_NE(program.waitForMessageBox(), nullptr);
    EXPECT_FALSE(program.hasVisibleWindow("OstrelResolutionWindow")) << "the window showed";
    expectBoxThenExit(program, "C&C Tiberian Sun not found.",
                      "Please make sure Tiberian Sun is installed on your computer, and copy the resolution changer "
                      "into your C&C 2 folder.",
                      1);
}

void pressKey(WORD key, WORD modifier)
{
    INPUT inputs[4];
    UINT count = 0;
    if (modifier != 0) {
        inputs[count++] = keyInput(modifier, false);
    }
    inputs[count++] = keyInput(key, false);
    inputs[count++] = keyInput(key, true);
    if (modifier != 0) {
        inputs[count++] = keyInput(modifier, true);
    }
    send(inputs, count);
}

void clickAt(POINT screen)
{
    const int width = GetSystemMetrics(SM_CXSCREEN) - 1;
    const int height = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(screen.x, 65535, width);
        input.mi.dy = MulDiv(screen.y, 65535, height);
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    send(inputs, 3);
}

void moveMouse(POINT screen)
{
    const int width = GetSystemMetrics(SM_CXSCREEN) - 1;
    const int height = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, width);
    input.mi.dy = MulDiv(screen.y, 65535, height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    send(&input, 1);
}

std::wstring tipOf(const Program& program, HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // Onto the window, where the program makes the control's tip if it has
    // none yet, then a step within the control, once the tip is there to
    // see it: the mouse rests there, and the tip comes up.
    moveMouse({centre.x - 4, centre.y});
    waitUntil([&] { return findTopLevel(program.processId(), "tooltips_class32", false) != nullptr; });
    moveMouse(centre);
    HWND tip = nullptr;
    waitUntil([&] { return (tip = findTopLevel(program.processId(), "tooltips_class32")) != nullptr; });
    if (tip == nullptr) {
        return {};
    }
    // Asked of the tip itself: for another process's window, GetWindowText
    // gives only the caption the system keeps, and a tip has none.
    wchar_t text[4096] = {};
    SendMessageW(tip, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
    // Away again, so that no tip is up for what follows: a later one is
    // then the one its own move brought up, with the text of that moment.
    moveMouse({0, 0});
    waitUntil([tip] { return IsWindowVisible(tip) == FALSE; });
    return text;
}

std::wstring tipForTheNextChoice(const Program& program)
{
    const HWND window = program.waitForWindow();
    if (window == nullptr) {
        ADD_FAILURE() << "no window";
        return {};
    }
    pressKey(VK_DOWN);
    return tipOf(program, control(window, OKButtonId));
}

void clickControl(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    clickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

std::optional<POINT> findCloseBox(HWND window)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT client = clientRect(window);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (int y = frame.top; y < client.top; ++y) {
        for (int x = frame.right - 1; x > frame.left; --x) {
            if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                return POINT{x - 3, y + 3};
            }
        }
    }
    return std::nullopt;
}

GameRegistration::GameRegistration() { clear(); }

GameRegistration::~GameRegistration() { clear(); }

void GameRegistration::clear()
{
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, GameKey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, GameKey, KEY_WOW64_64KEY, 0);
}

void GameRegistration::setValue(DWORD type, const void* data, DWORD size, REGSAM view) const
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, GameKey, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        throw std::runtime_error("cannot create the game's key");
    }
    RegSetValueExA(key, "InstallPath", 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void GameRegistration::setInstallPath(const std::string& path, REGSAM view) const
{
    const std::wstring text = wideFromUtf8(path);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Westwood\\Tiberian Sun", 0, nullptr, 0, KEY_ALL_ACCESS | view,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create the game's key");
    }
    RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

DWORD runReg(const std::string& arguments)
{
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    std::string commandLine = std::string(system) + "\\reg.exe " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, system,
                        &startup, &info)) {
        return 9999;
    }
    WaitForSingleObject(info.hProcess, 30000);
    DWORD code = 9999;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
}

namespace {

std::vector<COLORREF> screenPixels(HWND window, int& width, int& height)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto* bgrx = static_cast<const BYTE*>(bits);
    for (int pixel = 0; pixel < width * height; ++pixel, bgrx += 4) {
        pixels.push_back(RGB(bgrx[2], bgrx[1], bgrx[0]));
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

std::vector<COLORREF> screenPixels(HWND window)
{
    int width = 0;
    int height = 0;
    return screenPixels(window, width, height);
}

bool saveScreenshot(HWND window, const std::string& path)
{
    // The window and its controls paint together, and reach the screen
    // together: once the banner shows, so does the rest.
    screenPixelsOnce(control(window, BannerId), [](const std::vector<COLORREF>& banner) {
        return std::any_of(banner.begin(), banner.end(), [](COLORREF pixel) { return pixel != RGB(0, 0, 0); });
    });
    int width = 0;
    int height = 0;
    const std::vector<COLORREF> pixels = screenPixels(window, width, height);
    // A 24-bit BMP holds its rows bottom row first, each padded to 4 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<char> image(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        char* row = image.data() + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x)];
            row[3 * x] = static_cast<char>(GetBValue(colour));
            row[3 * x + 1] = static_cast<char>(GetGValue(colour));
            row[3 * x + 2] = static_cast<char>(GetRValue(colour));
        }
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(image.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    return out.good();
}
