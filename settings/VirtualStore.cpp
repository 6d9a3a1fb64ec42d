#include "settings/VirtualStore.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The path with one '\' for each run of separators, no separator at its end,
// and without the "\\?\" prefix of a long local path.
std::string normalized(std::string_view path)
{
    if (path.starts_with("\\\\?\\") && path.size() > 5 && path[5] == ':') {
        path.remove_prefix(4);
    }
    std::string result;
    result.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!isSeparator(path[i])) {
            result.push_back(path[i]);
        } else if (result.empty() || result.back() != '\\' || i == 1) {
            result.push_back('\\');  // i == 1 keeps the two of a network path
        }
    }
    while (result.size() > 1 && result.back() == '\\') {
        result.pop_back();
    }
    return result;
}

// Windows folds letter case for names: ASCII, and the accented letters of
// the Western code page (1252) that the system's ANSI functions use.
char folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
        return static_cast<char>(byte - 0x20);
    }
    return c;
}

bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (folded(a[i]) != folded(b[i])) {
            return false;
        }
    }
    return true;
}

bool hasDrive(std::string_view path) { return path.size() >= 3 && path[1] == ':' && path[2] == '\\'; }

}  // namespace

std::optional<std::string> virtualStoreCopyOf(std::string_view fullPath, const VirtualStore& store)
{
    const std::string path = normalized(fullPath);
    if (!hasDrive(path) || store.root.empty()) {
        return std::nullopt;
    }
    for (const std::string& protectedFolder : store.protectedFolders) {
        const std::string folder = normalized(protectedFolder);
        if (!hasDrive(folder) || path.size() <= folder.size() + 1) {
            continue;
        }
        // Inside the folder: its name, then a separator (not just a longer name).
        if (sameText(std::string_view(path).substr(0, folder.size()), folder) && path[folder.size()] == '\\') {
            return normalized(store.root) + path.substr(2);
        }
    }
    return std::nullopt;
}

std::string folderOf(std::string_view path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return std::string(separator == std::string_view::npos ? std::string_view() : path.substr(0, separator));
}
