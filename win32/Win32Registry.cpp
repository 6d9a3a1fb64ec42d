#include "win32/Win32Registry.h"

#include <windows.h>

#include "files/SettingsError.h"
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

// The value as Registry describes it, of the key under `root` in `view`.
// Read access is all we need, and all a normal user gets on the machine's
// keys. Unicode calls: an install folder may be named in any language.
std::optional<std::string> readString(HKEY root, REGSAM view, const std::string& key, const std::string& name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, wide(key).c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS) {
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

}  // namespace

std::optional<std::string> Win32Registry::readMachineString(const std::string& key, const std::string& name,
                                                            MachineView view) const
{
    return readString(HKEY_LOCAL_MACHINE, view == MachineView::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY, key, name);
}

std::optional<std::string> Win32Registry::readUserString(const std::string& key, const std::string& name) const
{
    return readString(HKEY_CURRENT_USER, 0, key, name);
}
