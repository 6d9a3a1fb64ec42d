// The program on each Windows it promises, with Wine posing as it
// (HKCU\Software\Wine, value Version): started in a game folder, it shows
// the file's resolution, saves another and ends, with no error box.
#include <gtest/gtest.h>

#include "Driver.h"
#include "tests/files/TempFolder.h"

namespace {

struct Pose {
    const char* name;
    const wchar_t* wineVersion;  // Wine's name for it
    const char* reported;        // what the system's own "ver" then says
    friend void PrintTo(const Pose& pose, std::ostream* os) { *os << pose.name; }
};

class WindowsVersionTest : public testing::TestWithParam<Pose> {
protected:
    std::wstring previous;  // Wine's own setting, empty when it has none
    TempFolder game;
    GameRegistration registration;

    void SetUp() override
    {
        previous = wineVersion();
        setWineVersion(GetParam().wineVersion);
    }

    void TearDown() override { setWineVersion(previous); }

    static std::wstring wineVersion()
    {
        wchar_t value[64] = {};
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Wine", L"Version", RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS) {
            return {};
        }
        return value;
    }

    static void setWineVersion(const std::wstring& version)
    {
        if (version.empty()) {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine", L"Version");
            return;
        }
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine", L"Version", REG_SZ, version.c_str(),
                        static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t)));
    }

    // What the system's command interpreter says it is, as a new process
    // sees it.
    std::string reportedVersion() const
    {
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        const std::filesystem::path output = game.path() / "ver.txt";
        std::wstring commandLine = std::wstring(system) + L"\\cmd.exe /c ver > \"" + output.wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, system,
                            &startup, &process)) {
            return "cmd.exe did not start";
        }
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        std::string said = readFile(output);
        std::filesystem::remove(output);
        return said;
    }
};

TEST_P(WindowsVersionTest, ShowsAndSavesTheSettings)
{
    ASSERT_NE(reportedVersion().find(GetParam().reported), std::string::npos) << "Wine does not pose as it";
    game.write("SUN.INI", "; Tiberian Sun\r\n[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n[Sound]\r\nVolume=3\r\n");
    // Ends with 0 within its time only when no error box holds it open.
    saveTheNextChoice(Program(game.path()), 2);  // 800 x 600, then 960 x 720
    EXPECT_EQ(game.read("SUN.INI"),
              "; Tiberian Sun\r\n[Video]\r\nScreenWidth=960\r\nScreenHeight=720\r\n[Sound]\r\nVolume=3\r\n");
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsVersionTest,
                         testing::Values(Pose{"windows_7", L"win7", "Windows 6.1.7601"},
                                         Pose{"windows_8_1", L"win81", "Windows 6.3.9600"},
                                         Pose{"windows_10", L"win10", "Windows 10.0."}),
                         [](const testing::TestParamInfo<Pose>& pose) { return pose.param.name; });

}  // namespace
