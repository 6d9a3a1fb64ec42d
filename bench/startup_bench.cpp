// Whole-process time of the program, from start until its window is shown and
// then closed, beside what it is measured against:
//   floor       a program that shows one window (floor_window.cpp);
//   structural  the same 28 child windows as the program, and nothing else
//               (structural_floor.cpp);
//   notepad     the system's Notepad opening the same SUN.INI, what a player
//               would otherwise use.
// Each is closed with WM_CLOSE once its window is visible; all of them paint
// before they take messages. Runs under Wine (or on Windows) from the build
// folder:
//   startup_bench.exe [ROUNDS]      medians of ROUNDS alternating runs (21)
//   startup_bench.exe --trace NAME  one run of NAME with Wine's server trace
//                                   on, for bench/startup to count requests
//   startup_bench.exe --steam-list ROUNDS START LIST SMALL LARGE
//                                   the program alone, started in START, with
//                                   Steam's list LIST a copy of SMALL and of
//                                   LARGE in turns (bench/steam-libraries)
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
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

struct Contender {
    const char* name;
    std::string commandLine;
};

std::vector<Contender> contenders(const std::string& folder)
{
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    return {
        {"program", "\"" + folder + "\\ResolutionChanger.exe\""},
        {"floor", "\"" + folder + "\\bench\\floor_window.exe\""},
        {"structural", "\"" + folder + "\\bench\\structural_floor.exe\""},
        {"notepad", "\"" + std::string(system) + "\\notepad.exe\" SUN.INI"},
    };
}

struct Found {
    DWORD processId;
    HWND window;
};

// A message box ("not found", say) is not the contender's window: a run that
// shows one has not started as it should.
bool isMessageBox(HWND window)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "#32770") == 0;
}

BOOL CALLBACK findVisible(HWND window, LPARAM lParam)
{
    auto* found = reinterpret_cast<Found*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == found->processId && IsWindowVisible(window)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// A standard user's token to start a program with, which the caller closes:
// the limited token linked to this process's own where that is elevated
// (older Wine starts every program elevated), else a copy of its own.
HANDLE standardUsersToken()
{
    HANDLE own = nullptr;
    TOKEN_ELEVATION elevation{};
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    HANDLE primary = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &own) &&
        GetTokenInformation(own, TokenElevation, &elevation, sizeof elevation, &size)) {
        if (elevation.TokenIsElevated == 0) {
            DuplicateTokenEx(own, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, TokenPrimary, &primary);
        } else if (GetTokenInformation(own, TokenLinkedToken, &linked, sizeof linked, &size)) {
            DuplicateTokenEx(linked.LinkedToken, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, TokenPrimary,
                             &primary);
            CloseHandle(linked.LinkedToken);
        }
    }
    if (own != nullptr) {
        CloseHandle(own);
    }
    return primary;
}

// Milliseconds from start to exit, or a negative number on failure. With
// `token`, the contender starts with it.
double runOnce(const Contender& contender, const std::string& folder, DWORD* processId = nullptr,
               HANDLE token = nullptr)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    std::string commandLine = contender.commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started =
        token != nullptr
            ? CreateProcessAsUserA(token, nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder.c_str(), &startup, &process)
            : CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                             &process);
    if (!started) {
        return -1;
    }
    if (processId != nullptr) {
        *processId = process.dwProcessId;
    }
    Found found{process.dwProcessId, nullptr};
    for (int tries = 0; tries < 20000 && found.window == nullptr; ++tries) {
        EnumWindows(findVisible, reinterpret_cast<LPARAM>(&found));
        if (found.window == nullptr) {
            Sleep(1);
        }
    }
    if (found.window != nullptr) {
        PostMessageA(found.window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        found.window = nullptr;
    }
    QueryPerformanceCounter(&end);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (found.window == nullptr || isMessageBox(found.window)) {
        return -1;
    }
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long long sizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The program started from `start`, a folder without SUN.INI, as a standard
// user (an elevated run leaves Steam's libraries alone), so that it looks at
// Steam's libraries before it finds the game elsewhere. Before each run,
// Steam's list becomes the small or the large one, in turns, so that drift
// in the machine's load falls on both alike.
int steamLists(int rounds, const std::string& folder, const std::string& start, const std::string& list,
               const std::array<std::string, 2>& versions)
{
    const Contender program{"program", "\"" + folder + "\\ResolutionChanger.exe\""};
    const HANDLE standard = standardUsersToken();
    if (standard == nullptr) {
        std::fprintf(stderr, "no standard user's token to start the program with\n");
        return 1;
    }
    const std::array<const char*, 2> names{"small list", "large list"};
    std::array<std::vector<double>, 2> times;
    constexpr int warmUps = 3;
    for (int round = -warmUps; round < rounds; ++round) {
        for (std::size_t i = 0; i < versions.size(); ++i) {
            if (!CopyFileA(versions[i].c_str(), list.c_str(), FALSE)) {
                std::fprintf(stderr, "cannot copy %s to %s\n", versions[i].c_str(), list.c_str());
                return 1;
            }
            const double ms = runOnce(program, start, nullptr, standard);
            if (ms < 0) {
                std::fprintf(stderr, "the program did not show its window with the %s\n", names[i]);
                return 1;
            }
            if (round >= 0) {
                times[i].push_back(ms);
            }
        }
    }
    // Each round's two runs follow each other: their difference is the
    // least touched by the machine's load, which drifts.
    std::vector<double> differences;
    for (int round = 0; round < rounds; ++round) {
        differences.push_back(times[1][round] - times[0][round]);
    }
    const double small = median(times[0]);
    const double large = median(times[1]);
    std::printf("start, show, close, exit of the program, found through the EA app's entry after Steam's "
                "libraries: medians of %d alternating runs\n",
                rounds);
    const double fastestSmall = *std::min_element(times[0].begin(), times[0].end());
    const double fastestLarge = *std::min_element(times[1].begin(), times[1].end());
    std::printf("  %s %7.1f ms (fastest %.1f ms)\n  %s %7.1f ms (fastest %.1f ms)\n", names[0], small, fastestSmall,
                names[1], large, fastestLarge);
    std::printf("  difference: of the medians %+.1f ms, median of each round's %+.1f ms, of the fastest %+.1f ms\n",
                large - small, median(differences), fastestLarge - fastestSmall);
    CloseHandle(standard);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = here();
    if (argc == 7 && std::strcmp(argv[1], "--steam-list") == 0) {
        return steamLists(std::max(1, std::atoi(argv[2])), folder, argv[3], argv[4], {argv[5], argv[6]});
    }
    std::ofstream(folder + "\\SUN.INI", std::ios::binary) << "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
    const std::vector<Contender> all = contenders(folder);

    if (argc > 2 && std::strcmp(argv[1], "--trace") == 0) {
        const auto named = std::find_if(all.begin(), all.end(),
                                        [&](const Contender& contender) { return contender.name == std::string(argv[2]); });
        if (named == all.end()) {
            std::fprintf(stderr, "no such contender: %s\n", argv[2]);
            return 2;
        }
        runOnce(*named, folder);  // warm the caches, untraced
        SetEnvironmentVariableA("WINEDEBUG", "+server");
        DWORD processId = 0;
        const double ms = runOnce(*named, folder, &processId);
        std::printf("%s pid=%04lx %.1f ms\n", named->name, processId, ms);
        return ms < 0 ? 1 : 0;
    }

    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    // Warm Wine's caches for all, then take turns, so that drift in the
    // machine's load falls on all alike.
    for (int round = 0; round < 3; ++round) {
        for (const Contender& contender : all) {
            runOnce(contender, folder);
        }
    }
    std::vector<std::vector<double>> times(all.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            times[i].push_back(runOnce(all[i], folder));
        }
    }
    std::vector<double> medians;
    for (const auto& runs : times) {
        medians.push_back(median(runs));
    }
    std::printf("start, show, close, exit: medians of %d alternating runs\n", rounds);
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::printf("  %-10s %7.1f ms   program / this: %.2fx\n", all[i].name, medians[i], medians[0] / medians[i]);
    }
    std::printf("size: program %lld bytes, floor %lld bytes, structural floor %lld bytes\n",
                sizeOf(folder + "\\ResolutionChanger.exe"), sizeOf(folder + "\\bench\\floor_window.exe"),
                sizeOf(folder + "\\bench\\structural_floor.exe"));
    DeleteFileA((folder + "\\SUN.INI").c_str());
    return 0;
}
