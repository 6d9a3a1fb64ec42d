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

// Milliseconds from start to exit, or a negative number on failure.
double runOnce(const Contender& contender, const std::string& folder, DWORD* processId = nullptr)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    std::string commandLine = contender.commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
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
    return found.window == nullptr ? -1 : 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                              static_cast<double>(frequency.QuadPart);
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

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = here();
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
