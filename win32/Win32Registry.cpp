#include "win32/Win32Registry.h"

#include <windows.h>

#include "settings/SettingsError.h"
#include "win32/WideText.h"

namespace {

// No install path comes near this; a larger value is not one we can use.
constexpr DWORD MaxValueBytes = 1U << 20U;

class KeyHandle {
public:
    explicit KeyHandle(HKEY key) : key_(key) {}
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    ~KeyHandle() { RegCloseKey(key_); }
    [[nodiscard]] HKEY get() const { return key_; }

private:
    HKEY key_;
};

bool isString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

std::optional<std::string> Win32Registry::readMachineString(const std::string& key, const std::string& name) const
{
    // Read access is all we need, and all a normal user gets on this key. The
    // game is a 32-bit program: its installer wrote to the 32-bit view.
    // Unicode calls: an install folder may be named in any language.
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(key).c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const KeyHandle handle(opened);
    const std::wstring valueName = wide(name);

    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(handle.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size == 0) {
        return std::string();  // absent or without data
    }
    if (!isString(type)) {
        throw SettingsError(invalidTypeMessage(name));
    }
    if (size > MaxValueBytes) {
        throw SettingsError(cannotFetchMessage(name));
    }
    std::wstring text((size + 1) / sizeof(wchar_t), L'\0');
    DWORD got = size;
    if (RegQueryValueExW(handle.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) !=
            ERROR_SUCCESS ||
        !isString(type)) {
        throw SettingsError(cannotFetchMessage(name));
    }
    // The stored text need not end in NUL (nor fill its last character);
    // it ends at the first NUL if it has any.
    text.resize((got < size ? got : size) / sizeof(wchar_t));
    text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
    return utf8(text);
}
