// The system's folders, as the environment of each process names them: a
// folder it does not name is left out, never made up, and a name longer
// than a path of old (MAX_PATH) comes back whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "win32/SystemFolders.h"
#include "win32/WideText.h"

namespace {

// Sets a variable of this process's environment for one test (nullopt:
// removes it), and puts it back as it was.
class EnvironmentVariable {
public:
    EnvironmentVariable(const wchar_t* name, const std::optional<std::string>& value) : name_(name)
    {
        const std::wstring old = filledIn(
            [name](wchar_t* text, DWORD room) { return GetEnvironmentVariableW(name, text, room); });
        if (!old.empty()) {
            old_ = old;
        }
        SetEnvironmentVariableW(name, value ? wide(*value).c_str() : nullptr);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;
    ~EnvironmentVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

std::string windowsFolder()
{
    return utf8(filledIn([](wchar_t* text, DWORD room) { return GetWindowsDirectoryW(text, room); }));
}

TEST(SystemFolders, AreTheOnesTheEnvironmentNames)
{
    // A profile in Polish letters, deep enough to be longer than MAX_PATH.
    std::string local = "C:\\Users\\\xC5\x81ukasz";
    while (local.size() < MAX_PATH + 40) {
        local += "\\Folder";
    }
    local += "\\AppData\\Local";
    const EnvironmentVariable user(L"LOCALAPPDATA", local);
    const EnvironmentVariable programs(L"ProgramFiles", "C:\\Program Files");
    const EnvironmentVariable programs32(L"ProgramFiles(x86)", "C:\\Program Files (x86)");
    const EnvironmentVariable data(L"ProgramData", "C:\\ProgramData");

    const VirtualStore store = systemVirtualStore();
    EXPECT_EQ(store.root, local + "\\VirtualStore");
    EXPECT_EQ(store.protectedFolders,
              (std::vector<std::string>{"C:\\Program Files", "C:\\Program Files (x86)", windowsFolder(),
                                        "C:\\ProgramData"}));
    EXPECT_EQ(userDataFolder(), local);
    EXPECT_EQ(machineDataFolder(), "C:\\ProgramData");
}

// As a 32-bit Windows names no ProgramFiles(x86), and a program started
// with a bare environment finds no LOCALAPPDATA: no store, no such folder.
TEST(SystemFolders, OneTheEnvironmentDoesNotNameIsLeftOut)
{
    const EnvironmentVariable user(L"LOCALAPPDATA", std::nullopt);
    const EnvironmentVariable programs(L"ProgramFiles", "C:\\Program Files");
    const EnvironmentVariable programs32(L"ProgramFiles(x86)", std::nullopt);
    const EnvironmentVariable data(L"ProgramData", std::nullopt);

    const VirtualStore store = systemVirtualStore();
    EXPECT_EQ(store.root, "");
    EXPECT_EQ(store.protectedFolders, (std::vector<std::string>{"C:\\Program Files", windowsFolder()}));
    EXPECT_EQ(userDataFolder(), "");
    EXPECT_EQ(machineDataFolder(), "");
}

}  // namespace
