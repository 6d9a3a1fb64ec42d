// The tip of "Set Resolution!" and a save, timed as a player meets them,
// with the game's renderer file (DDrawCompat.ini) as the Steam release ships
// it and with a 1 MB list, in turns, so that drift in the machine's load
// falls on both alike:
//   tip   from the mouse's coming onto the button until its tip shows (the
//         tip's own delay included, the same for both): the tip names the
//         renderer's files that a save would change;
//   save  from the click on the button until the program has ended: the
//         renderer's file gets the size, then SUN.INI.
// Runs under Wine (or on Windows) from the build folder, for bench/renderer-files:
//   renderer_files_bench.exe ROUNDS GAME SMALL LARGE [PROCESSES]
// GAME is a game folder, which the program is started from; before each run
// its SUN.INI is written anew with 1024 x 768, a size neither list holds,
// and its DDrawCompat.ini becomes a copy of SMALL or of LARGE. With
// PROCESSES, that many files of the renderer's for other programs
// (DDrawCompat-NAME.ini) are written anew beside it, each with a short list
// of its own that both of the renderer's readings read alike: the save adds
// the size to each of them too.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string here()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/"));
}

double nowMs()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Search {
    DWORD processId;
    const char* className;
    HWND found;
};

BOOL CALLBACK findVisible(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (processId == search->processId && IsWindowVisible(window) && lstrcmpA(name, search->className) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Long enough for a list read in quadratic time, as before release 1.4.2.
constexpr DWORD Patience = 300000;

// The process's visible top-level window of the class, once there is one;
// nullptr after a long while.
HWND waitForWindow(DWORD processId, const char* className)
{
    Search search{processId, className, nullptr};
    for (const ULONGLONG end = GetTickCount64() + Patience; search.found == nullptr && GetTickCount64() < end;) {
        EnumWindows(findVisible, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) {
            Sleep(1);
        }
    }
    return search.found;
}

void sendMouse(POINT screen, DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

long long sizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct Times {
    double tip;
    double save;
};

const std::string ProcessList = "SupportedResolutions = 640x480, 800x600\r\n";

std::string processFile(const std::string& game, int process)
{
    return game + "\\DDrawCompat-program" + std::to_string(process) + ".ini";
}

// One run with `list` as the game's renderer file, beside `processes` files
// with lists of their own; false where the program did not show its window
// or its tip, or did not save the size in every file.
bool runOnce(const std::string& program, const std::string& game, const std::string& list, int processes,
             Times& times)
{
    const std::string rendererFile = game + "\\DDrawCompat.ini";
    std::ofstream(game + "\\SUN.INI", std::ios::binary | std::ios::trunc)
        << "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
    for (int process = 0; process < processes; ++process) {
        std::ofstream(processFile(game, process), std::ios::binary | std::ios::trunc) << ProcessList;
    }
    if (!CopyFileA(list.c_str(), rendererFile.c_str(), FALSE)) {
        std::fprintf(stderr, "cannot copy %s to %s\n", list.c_str(), rendererFile.c_str());
        return false;
    }
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, game.c_str(), &startup,
                        &process)) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return false;
    }
    bool ok = false;
    const HWND window = waitForWindow(process.dwProcessId, "OstrelResolutionWindow");
    if (window != nullptr) {
        Sleep(200);  // let it take the focus and paint first
        RECT button{};
        GetWindowRect(GetDlgItem(window, IDOK), &button);
        const POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        // Onto the button, then a step within it, where the mouse rests.
        sendMouse({centre.x - 4, centre.y}, MOUSEEVENTF_MOVE);
        const double came = nowMs();
        Sleep(20);
        sendMouse(centre, MOUSEEVENTF_MOVE);
        const HWND tip = waitForWindow(process.dwProcessId, "tooltips_class32");
        times.tip = nowMs() - came;
        if (tip != nullptr) {
            const long long before = sizeOf(rendererFile);
            const double clicked = nowMs();
            sendMouse(centre, MOUSEEVENTF_LEFTDOWN);
            sendMouse(centre, MOUSEEVENTF_LEFTUP);
            DWORD code = 1;
            ok = WaitForSingleObject(process.hProcess, Patience) == WAIT_OBJECT_0 &&
                 GetExitCodeProcess(process.hProcess, &code) && code == 0;
            times.save = nowMs() - clicked;
            // ", 1024x768" added to the list's line, in each file.
            ok = ok && sizeOf(rendererFile) == before + 10;
            for (int other = 0; ok && other < processes; ++other) {
                ok = sizeOf(processFile(game, other)) == static_cast<long long>(ProcessList.size()) + 10;
            }
        }
    }
    if (!ok) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
    }
    sendMouse({0, 0}, MOUSEEVENTF_MOVE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ok;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: renderer_files_bench.exe ROUNDS GAME SMALL LARGE [PROCESSES]\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const int processes = argc == 6 ? std::max(0, std::atoi(argv[5])) : 0;
    const std::string program = here() + "\\ResolutionChanger.exe";
    const std::string game = argv[2];
    const std::array<std::string, 2> lists{argv[3], argv[4]};
    const std::array<const char*, 2> names{"as shipped", "1 MB list"};
    std::array<std::vector<Times>, 2> times;
    constexpr int warmUps = 2;
    for (int round = -warmUps; round < rounds; ++round) {
        for (std::size_t i = 0; i < lists.size(); ++i) {
            Times run{};
            if (!runOnce(program, game, lists[i], processes, run)) {
                std::fprintf(stderr, "the run with the list %s failed\n", names[i]);
                return 1;
            }
            if (round >= 0) {
                times[i].push_back(run);
            }
        }
    }
    std::printf("the tip of \"Set Resolution!\" and a save, with the game's DDrawCompat.ini as shipped and with a "
                "1 MB list (%lld and %lld bytes), beside %d process files with lists of their own: medians of %d "
                "alternating runs\n",
                sizeOf(lists[0]), sizeOf(lists[1]), processes, rounds);
    for (const auto& [name, part] : {std::pair{"tip ", &Times::tip}, std::pair{"save", &Times::save}}) {
        std::array<std::vector<double>, 2> of;
        std::vector<double> differences;
        for (int round = 0; round < rounds; ++round) {
            of[0].push_back(times[0][round].*part);
            of[1].push_back(times[1][round].*part);
            differences.push_back(of[1].back() - of[0].back());
        }
        std::printf("  %s  %s %7.1f ms, %s %7.1f ms: difference of the medians %+.1f ms, median of each round's "
                    "%+.1f ms\n",
                    name, names[0], median(of[0]), names[1], median(of[1]), median(of[1]) - median(of[0]),
                    median(differences));
    }
    return 0;
}
