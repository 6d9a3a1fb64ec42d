// Whole-process time of the program, from start until its window is shown
// and closed again by Esc, beside the floor program that does only that; and
// both programs' sizes. Runs under Wine (or on Windows) from the build folder:
//   startup_bench.exe [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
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

void pressEscape()
{
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

// Milliseconds from start to exit, or a negative number on failure.
double runOnce(const std::string& program, const std::string& arguments, const std::string& folder)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    std::string commandLine = "\"" + program + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
        return -1;
    }
    Found found{process.dwProcessId, nullptr};
    for (int tries = 0; tries < 20000 && found.window == nullptr; ++tries) {
        EnumWindows(findVisible, reinterpret_cast<LPARAM>(&found));
        if (found.window == nullptr) {
            Sleep(1);
        }
    }
    // Esc until it goes: the first may come before the window takes keys.
    while (WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT) {
        pressEscape();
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
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string folder = here();
    std::ofstream(folder + "\\SUN.INI", std::ios::binary) << "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
    const std::string program = folder + "\\ResolutionChanger.exe";
    const std::string floor = folder + "\\bench\\floor_window.exe";

    // The floor with as many plain labels as the program has controls: what
    // its child windows cost on their own.
    const std::string controls = "28";

    // Warm Wine's caches for all three, then take turns, so that drift in the
    // machine's load falls on all alike.
    for (int round = 0; round < 3; ++round) {
        runOnce(floor, "", folder);
        runOnce(floor, controls, folder);
        runOnce(program, "", folder);
    }
    std::vector<double> floorTimes;
    std::vector<double> labelledTimes;
    std::vector<double> programTimes;
    for (int round = 0; round < rounds; ++round) {
        floorTimes.push_back(runOnce(floor, "", folder));
        labelledTimes.push_back(runOnce(floor, controls, folder));
        programTimes.push_back(runOnce(program, "", folder));
    }
    const double floorMs = median(floorTimes);
    const double labelledMs = median(labelledTimes);
    const double programMs = median(programTimes);
    std::printf("start, show, Esc, exit (median of %d): program %.1f ms, floor %.1f ms, ratio %.2fx\n", rounds,
                programMs, floorMs, programMs / floorMs);
    std::printf("the floor with %s plain labels: %.1f ms, ratio %.2fx\n", controls.c_str(), labelledMs,
                labelledMs / floorMs);
    std::printf("size: program %lld bytes, floor %lld bytes\n", sizeOf(program), sizeOf(floor));
    DeleteFileA((folder + "\\SUN.INI").c_str());
    return 0;
}
