// Names that the system's ANSI code page cannot spell: a Polish or Russian
// player's folders on a Western Windows (code page 1252, as this Wine's).
// The game folder, or the user's own profile folder, is named with such
// letters; the program must find, show and save the file all the same.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <userenv.h>

#include "Driver.h"
#include "tests/files/TempFolder.h"

namespace {

// Polish and Russian letters side by side: no ANSI code page has both.
const std::u8string ForeignLabel = u8"Gry \u0141ukasza \u0418\u0433\u0440\u044b ";

const std::string Original = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Sound]\r\nVolume=3\r\n";
const std::string OriginalSaved = "[Video]\r\nScreenWidth=1152\r\nScreenHeight=864\r\n[Sound]\r\nVolume=3\r\n";
const std::string Copy = "; the game's own copy\r\n[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n";
const std::string CopySaved = "; the game's own copy\r\n[Video]\r\nScreenWidth=960\r\nScreenHeight=720\r\n";

// The copy Windows keeps of a file in a protected folder, under `localAppData`.
std::filesystem::path copyFolderOf(const std::filesystem::path& game, const std::filesystem::path& localAppData)
{
    return localAppData / "VirtualStore" / game.relative_path();
}

struct Start {
    const char* name;
    bool underProgramFiles;  // with the game's copy in the user's VirtualStore
    bool throughRegistry;    // else started in the game's folder
    friend void PrintTo(const Start& start, std::ostream* os) { *os << start.name; }
};

class ForeignGameFolder : public testing::TestWithParam<Start> {
protected:
    GameRegistration registration;
    std::filesystem::path copyFolder;

    void TearDown() override
    {
        std::error_code ignored;
        if (!copyFolder.empty()) {
            std::filesystem::remove_all(copyFolder, ignored);
        }
    }
};

TEST_P(ForeignGameFolder, IsShownAndSaved)
{
    const Start& start = GetParam();
    const TempFolder game{
        start.underProgramFiles ? systemFolder(CSIDL_PROGRAM_FILESX86) : std::filesystem::temp_directory_path(),
        ForeignLabel};
    game.write("SUN.INI", Original);
    if (start.underProgramFiles) {
        copyFolder = copyFolderOf(game.path(), systemFolder(CSIDL_LOCAL_APPDATA));
        std::filesystem::create_directories(copyFolder);
        writeFile(copyFolder / "SUN.INI", Copy);
    }
    const TempFolder elsewhere;
    if (start.throughRegistry) {
        registration.setInstallPath(game.file("Sun.exe"));
    }

    const Program program(start.throughRegistry ? elsewhere.path() : game.path());
    const HWND window = program.waitForWindow();
    ASSERT_NE(window, nullptr);
    // The tip of "Set Resolution!" names the file it writes, letters and all.
    const std::wstring tip = tipOf(program, control(window, OKButtonId));
    if (start.underProgramFiles) {
        EXPECT_EQ(tip, L"Writes your own copy, the one the game reads:\r\n" + (copyFolder / "SUN.INI").wstring());
    } else {
        EXPECT_EQ(tip, L"Writes " + (game.path() / "SUN.INI").wstring());
    }
    // The window shows the file's pair; the next choice down is saved.
    saveTheNextChoice(program, start.underProgramFiles ? 2 : 4);
    if (start.underProgramFiles) {
        EXPECT_EQ(readFile(copyFolder / "SUN.INI"), CopySaved);
        EXPECT_EQ(game.read("SUN.INI"), Original);
    } else {
        EXPECT_EQ(game.read("SUN.INI"), OriginalSaved);
    }
    EXPECT_EQ(game.names(), std::vector<std::string>{"SUN.INI"});
}

INSTANTIATE_TEST_SUITE_P(Starts, ForeignGameFolder,
                         testing::Values(Start{"plain_through_the_current_folder", false, false},
                                         Start{"plain_through_the_registry", false, true},
                                         Start{"program_files_through_the_current_folder", true, false},
                                         Start{"program_files_through_the_registry", true, true}),
                         [](const testing::TestParamInfo<Start>& start) { return start.param.name; });

// A user whose profile folder is named outside the code page: %LOCALAPPDATA%
// names it, and the game's copy lies in its VirtualStore. Windows gives each
// logon the profile's variables from HKCU\Volatile Environment, and so does
// Wine, which rebuilds that key whenever its server starts; the test sets the
// variable there and starts the program with a new logon's environment.
class ForeignProfile : public testing::Test {
protected:
    const std::filesystem::path profile =
        std::filesystem::path(L"C:\\users") / u8"\u0141ukasz \u0418\u0432\u0430\u043d\u043e\u0432";
    const std::filesystem::path localAppData = profile / "AppData" / "Local";
    std::wstring previous;
    GameRegistration registration;

    void SetUp() override
    {
        previous = volatileValue();
        ASSERT_FALSE(previous.empty()) << "no LOCALAPPDATA in HKCU\\Volatile Environment";
        std::filesystem::create_directories(localAppData);
        setVolatileValue(localAppData.wstring());
    }

    void TearDown() override
    {
        setVolatileValue(previous);
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
    }

    static std::wstring volatileValue()
    {
        wchar_t value[MAX_PATH] = {};
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, L"Volatile Environment", L"LOCALAPPDATA", RRF_RT_REG_SZ, nullptr, value,
                         &size) != ERROR_SUCCESS) {
            return {};
        }
        return value;
    }

    static void setVolatileValue(const std::wstring& value)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Volatile Environment", L"LOCALAPPDATA", REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    // The environment the system builds for a new logon of this user.
    static std::wstring logonEnvironment()
    {
        HANDLE token = nullptr;
        void* block = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token) ||
            !CreateEnvironmentBlock(&block, token, FALSE)) {
            throw std::runtime_error("no logon environment");
        }
        CloseHandle(token);
        const auto* first = static_cast<const wchar_t*>(block);
        const wchar_t* end = first;
        while (*end != L'\0') {
            end += wcslen(end) + 1;
        }
        std::wstring environment(first, end + 1);
        DestroyEnvironmentBlock(block);
        return environment;
    }
};

TEST_F(ForeignProfile, GamesCopyInTheProfileIsEdited)
{
    const std::wstring environment = logonEnvironment();
    ASSERT_NE(environment.find(L"LOCALAPPDATA=" + localAppData.wstring() + L'\0'), std::wstring::npos);
    const TempFolder game{systemFolder(CSIDL_PROGRAM_FILESX86)};
    game.write("SUN.INI", Original);
    const std::filesystem::path copyFolder = copyFolderOf(game.path(), localAppData);
    std::filesystem::create_directories(copyFolder);
    writeFile(copyFolder / "SUN.INI", Copy);
    registration.setInstallPath(game.file("Sun.exe"));
    const TempFolder elsewhere;

    saveTheNextChoice(Program(elsewhere.path(), environment), 2);  // the copy's 800 x 600, then 960 x 720
    EXPECT_EQ(readFile(copyFolder / "SUN.INI"), CopySaved);
    EXPECT_EQ(game.read("SUN.INI"), Original);
    EXPECT_FALSE(std::filesystem::exists(copyFolderOf(game.path(), systemFolder(CSIDL_LOCAL_APPDATA))));
}

}  // namespace
