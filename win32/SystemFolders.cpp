#include "win32/SystemFolders.h"

#include <windows.h>

#include <string_view>

namespace {

std::string environment(const char* name)
{
    char value[MAX_PATH * 4] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

}  // namespace

// The names the system gives these folders in every process's environment,
// and by which Windows documents virtualization (%ProgramFiles%, ...). Asking
// the shell instead would load shell32 and its libraries at every start, for
// the same answers.
VirtualStore systemVirtualStore()
{
    VirtualStore store;
    char windows[MAX_PATH * 4] = {};
    const UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    for (std::string folder : {environment("ProgramFiles"), environment("ProgramFiles(x86)"),
                               std::string(windows, length < sizeof windows ? length : 0), environment("ProgramData")}) {
        if (!folder.empty()) {
            store.protectedFolders.push_back(std::move(folder));
        }
    }
    if (const std::string local = environment("LOCALAPPDATA"); !local.empty()) {
        store.root = local + "\\VirtualStore";
    }
    return store;
}

std::string fullPathOf(const std::string& path)
{
    char full[MAX_PATH * 4] = {};
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) {
        return path;
    }
    // A short (8.3) name such as PROGRA~2 names the same folder as its long
    // one. Only a short name has a tilde; looking up the long names costs a
    // directory search for each part of the path, so it is done only then.
    if (std::string_view(full, length).find('~') == std::string_view::npos) {
        return {full, length};
    }
    char longName[MAX_PATH * 4] = {};
    const DWORD longLength = GetLongPathNameA(full, longName, sizeof longName);
    if (longLength != 0 && longLength < sizeof longName) {
        return {longName, longLength};
    }
    return {full, length};
}
