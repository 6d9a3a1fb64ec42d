#include "win32/SystemFolders.h"

#include <windows.h>

#include "win32/WideText.h"

namespace {

// The variable's value, or an empty text when the system does not name it.
std::string environment(const wchar_t* name)
{
    return utf8(filledIn([name](wchar_t* text, DWORD room) { return GetEnvironmentVariableW(name, text, room); }));
}

std::string windowsFolder()
{
    return utf8(filledIn([](wchar_t* text, DWORD room) { return GetWindowsDirectoryW(text, room); }));
}

}  // namespace

// The names the system gives these folders in every process's environment,
// and by which Windows documents virtualization (%ProgramFiles%, ...). Asking
// the shell instead would load shell32 and its libraries at every start, for
// the same answers. They are read through the Unicode calls: a user's profile
// folder is named after the user, in any language.
VirtualStore systemVirtualStore()
{
    VirtualStore store;
    for (std::string folder : {environment(L"ProgramFiles"), environment(L"ProgramFiles(x86)"), windowsFolder(),
                               environment(L"ProgramData")}) {
        if (!folder.empty()) {
            store.protectedFolders.push_back(std::move(folder));
        }
    }
    if (const std::string local = environment(L"LOCALAPPDATA"); !local.empty()) {
        store.root = local + "\\VirtualStore";
    }
    return store;
}

std::string machineDataFolder() { return environment(L"ProgramData"); }

std::string userDataFolder() { return environment(L"LOCALAPPDATA"); }
