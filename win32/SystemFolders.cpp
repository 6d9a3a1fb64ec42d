#include "win32/SystemFolders.h"

#include <windows.h>
#include <shlobj.h>

namespace {

std::string knownFolder(int id)
{
    char path[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path)) ? std::string(path)
                                                                                          : std::string();
}

}  // namespace

VirtualStore systemVirtualStore()
{
    VirtualStore store;
    for (const int id : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_WINDOWS, CSIDL_COMMON_APPDATA}) {
        if (std::string folder = knownFolder(id); !folder.empty()) {
            store.protectedFolders.push_back(std::move(folder));
        }
    }
    if (const std::string local = knownFolder(CSIDL_LOCAL_APPDATA); !local.empty()) {
        store.root = local + "\\VirtualStore";
    }
    return store;
}

std::string fullPathOf(const std::string& path)
{
    char full[MAX_PATH * 4] = {};
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) {
        return path;
    }
    // A short (8.3) name such as PROGRA~2 names the same folder.
    char longName[MAX_PATH * 4] = {};
    const DWORD longLength = GetLongPathNameA(full, longName, sizeof longName);
    if (longLength != 0 && longLength < sizeof longName) {
        return {longName, longLength};
    }
    return {full, length};
}
