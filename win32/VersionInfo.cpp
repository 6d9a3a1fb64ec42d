#include "win32/VersionInfo.h"

#include <windows.h>

#include <vector>

#include "win32/WideText.h"

namespace {

using SizeCall = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using InfoCall = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using QueryCall = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

struct VersionCalls {
    SizeCall size = nullptr;
    InfoCall info = nullptr;
    QueryCall query = nullptr;
};

template <typename Call>
Call lookUp(HMODULE library, const char* name)
{
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// From the system's own folder, never from the folder the program was
// started in, where any DLL of that name might lie.
const VersionCalls& versionCalls()
{
    static const VersionCalls calls = [] {
        const std::wstring system =
            filledIn([](wchar_t* text, DWORD room) { return GetSystemDirectoryW(text, room); });
        const HMODULE library = system.empty() ? nullptr : LoadLibraryW((system + L"\\version.dll").c_str());
        if (library == nullptr) {
            return VersionCalls{};
        }
        return VersionCalls{lookUp<SizeCall>(library, "GetFileVersionInfoSizeW"),
                            lookUp<InfoCall>(library, "GetFileVersionInfoW"),
                            lookUp<QueryCall>(library, "VerQueryValueW")};
    }();
    return calls;
}

}  // namespace

std::string productNameInVersionOf(const std::wstring& path)
{
    const VersionCalls& calls = versionCalls();
    if (calls.size == nullptr || calls.info == nullptr || calls.query == nullptr) {
        return {};
    }
    DWORD ignored = 0;
    const DWORD size = calls.size(path.c_str(), &ignored);
    if (size == 0) {
        return {};
    }
    std::vector<unsigned char> resource(size);
    if (!calls.info(path.c_str(), 0, size, resource.data())) {
        return {};
    }
    // The languages and code pages it has texts for, two WORDs each.
    void* found = nullptr;
    UINT length = 0;
    if (!calls.query(resource.data(), L"\\VarFileInfo\\Translation", &found, &length) || length < 2 * sizeof(WORD)) {
        return {};
    }
    const auto* languages = static_cast<const WORD*>(found);
    // "\StringFileInfo\" and the language and code page in eight hex
    // digits; by hand, as printf would bring in the C library's formatting.
    std::wstring key = L"\\StringFileInfo\\";
    for (const WORD part : {languages[0], languages[1]}) {
        for (int shift = 12; shift >= 0; shift -= 4) {
            key.push_back(L"0123456789abcdef"[(part >> shift) & 0xFU]);
        }
    }
    key.append(L"\\ProductName");
    if (!calls.query(resource.data(), key.c_str(), &found, &length) || found == nullptr || length == 0) {
        return {};
    }
    const auto* name = static_cast<const wchar_t*>(found);
    return utf8(std::wstring(name, wcsnlen(name, length)));
}
