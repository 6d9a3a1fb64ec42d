// Drives the real ResolutionChanger.exe from outside, as a player would: start
// it in a folder, find its windows, read its controls, press keys, click,
// answer its message boxes, and read its exit code.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* AppTitle = "Ostrel Resolution Changer";

// Control IDs of the window, as its layout gives them.
enum ControlId : int {
    OKButtonId = IDOK,
    CancelButtonId = IDCANCEL,
    ResolutionBoxId = 200,
    FirstChoiceId = 300,  // Res0; the choice for row i of the table of sizes is FirstChoiceId + i
    Panel1Id = 400,
    BannerId = 401,  // the picture in Panel1
    ResolutionNoteId = 114,  // only for a size outside the ten
};

struct MessageBoxSeen {
    std::string caption;
    std::string text;
};

// The rights a program starts with: an administrator's, elevated, as
// "Run as administrator" gives them, or a standard user's, as Windows starts
// a program for an administrator who has not asked for that.
enum class Rights { Elevated, Standard };

class Program {
public:
    // Starts the program with `folder` as its working folder, and with this
    // process's environment or, when given, `environment` (a block of
    // NUL-ended "NAME=value" texts, NUL-ended).
    // Without `rights`, with this process's own.
    explicit Program(const std::filesystem::path& folder, const std::wstring& environment = {},
                     std::optional<Rights> rights = std::nullopt);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();  // ends the process if a test left it running

    // The main window once it is visible, or nullptr after the timeout; and
    // once it has the focus, where keys go, or SettleMs later. Its controls,
    // their texts and places, and which choice is checked, are all set
    // before it shows; what comes after (the focus, the first paint on the
    // screen) is for a read to wait for (focusBecomes, screenPixelsOnce).
    HWND waitForWindow(DWORD timeoutMs = 30000) const;
    // A message box of the program, or nullptr after the timeout.
    HWND waitForMessageBox(DWORD timeoutMs = 30000) const;
    // The exit code, or nullopt if it has not ended within the timeout.
    std::optional<DWORD> waitForExit(DWORD timeoutMs = 10000) const;
    // Whether any window of the program is visible at all.
    [[nodiscard]] bool hasVisibleWindow(const char* className) const;

    [[nodiscard]] DWORD threadId() const { return info_.dwThreadId; }
    [[nodiscard]] DWORD processId() const { return info_.dwProcessId; }

private:
    PROCESS_INFORMATION info_{};
};

MessageBoxSeen readMessageBox(HWND box);
void pressOk(HWND box);

// Reading the window.
HWND control(HWND window, int id);
std::string textOf(HWND window);
RECT clientRect(HWND window);
RECT rectIn(HWND parent, HWND child);  // the child's place in the parent's client area
bool isChecked(HWND button);
bool isTabStop(HWND window);
HWND focusOf(const Program& program);
// The rows of the window's checked choices, top to bottom.
std::vector<int> checkedRows(HWND window);
std::vector<HWND> children(HWND parent);  // direct children, in creation order

// Waits for the window, expects choice `checkedRow` to be checked, moves down
// to the next choice and saves it with Enter; the program must end with 0,
// at once.
void saveTheNextChoice(const Program& program, int checkedRow);

// Expects the box "Unable to save configuration!", answers it, and expects
// the program to end with 0. Where the save stopped on a file it could not
// read, the box names it: `unreadable`, UTF-8.
void expectSaveRefused(const Program& program, const std::string& unreadable = {});
// The same, where the save stopped on a folder it could not list: the box
// names it, `unlisted`, UTF-8.
void expectSaveRefusedForFolder(const Program& program, const std::string& unlisted);
// The same, where the box says `more` (UTF-8) after its first sentence.
void expectSaveRefusedSaying(const Program& program, const std::string& more);

// Expects the box "C&C Tiberian Sun not found." and no window, answers it,
// and expects the program to end with 1.
void expectNotFound(const Program& program);

// Keys and clicks, through the system's input queue, which the program
// takes in the order they were sent. Each returns once it is queued: a read
// of what it did waits for that (focusBecomes, checkedBecomes, ...).
// With `modifier` (VK_SHIFT, VK_CONTROL, VK_MENU) held, if one is given.
void pressKey(WORD key, WORD modifier = 0);
void clickAt(POINT screen);
void clickControl(HWND control);
void moveMouse(POINT screen);
// Rests the mouse on the control and reads the tip that comes up, empty if
// none does; the mouse is moved away again, and the tip gone, on return.
std::wstring tipOf(const Program& program, HWND control);
// Waits for the program's window, checks the choice after the checked one
// (Down) and reads the tip of "Set Resolution!"; empty, with a failure
// added, where no window comes.
std::wstring tipForTheNextChoice(const Program& program);
// A point on the title bar's close box, as the window itself answers hit tests.
std::optional<POINT> findCloseBox(HWND window);

// How long a read waits for what an action shows: ample on a loaded
// machine, and a state that is right already ends the wait at once.
inline constexpr DWORD SettleMs = 5000;

// Waits until `condition` holds, checking now and then; false after the timeout.
template <typename Condition>
bool waitUntil(Condition condition, DWORD timeoutMs = SettleMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() > end) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

// Reads `read()` until `holds` is true of its value, or until the timeout,
// and returns the last value read: a check of it then says what was seen.
template <typename Read, typename Holds>
auto readUntil(Read read, Holds holds, DWORD timeoutMs = SettleMs) -> decltype(read())
{
    decltype(read()) seen{};
    waitUntil(
        [&] {
            seen = read();
            return holds(seen);
        },
        timeoutMs);
    return seen;
}

// The same, until the value is `expected`.
template <typename Read, typename Value>
auto becomes(Read read, const Value& expected, DWORD timeoutMs = SettleMs) -> decltype(read())
{
    return readUntil(read, [&](const auto& seen) { return seen == expected; }, timeoutMs);
}

// The program's focus, once it is `expected` or the wait is over.
HWND focusBecomes(const Program& program, HWND expected, DWORD timeoutMs = SettleMs);
// The rows of the checked choices, once choice `row` alone is checked or
// the wait is over.
std::vector<int> checkedBecomes(HWND window, int row, DWORD timeoutMs = SettleMs);

// The game's registry entry, in the 32-bit view where the installer writes it.
class GameRegistration {
public:
    GameRegistration();  // starts with no entry
    GameRegistration(const GameRegistration&) = delete;
    GameRegistration& operator=(const GameRegistration&) = delete;
    ~GameRegistration();  // removes it again

    void setValue(DWORD type, const void* data, DWORD size, REGSAM view = KEY_WOW64_32KEY) const;
    // A REG_SZ as the installer writes it, in UTF-16; `path` is UTF-8.
    void setInstallPath(const std::string& path, REGSAM view = KEY_WOW64_32KEY) const;

private:
    static void clear();
};

// Runs reg.exe with the arguments and returns its exit code.
DWORD runReg(const std::string& arguments);

// The window's pixels as the screen shows them, frame included, row by row
// from the top.
std::vector<COLORREF> screenPixels(HWND window);
// The same, once `shows` holds for them or the wait is over: a paint
// reaches the screen in its own time, after the window has drawn it.
template <typename Shows>
std::vector<COLORREF> screenPixelsOnce(HWND window, Shows shows, DWORD timeoutMs = SettleMs)
{
    return readUntil([window] { return screenPixels(window); }, shows, timeoutMs);
}
// Saves a picture of the window, frame included, as a 24-bit BMP, once the
// screen shows its banner.
bool saveScreenshot(HWND window, const std::string& path);

// The folder of this test program; the program under test lies beside it.
std::string testProgramFolder();

// A resource of the program under test, read as Windows reads it; empty
// when it has no such resource.
std::string programResource(LPCSTR name, LPCSTR type);

// A folder as the system names it (CSIDL_PROGRAM_FILESX86, ...).
std::filesystem::path systemFolder(int csidl);

// UTF-8 text in UTF-16, converted by the system.
std::wstring wideFromUtf8(const std::string& text);

// A whole file's bytes, and writing them.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
