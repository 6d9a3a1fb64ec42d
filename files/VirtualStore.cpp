#include "files/VirtualStore.h"

#include "files/Utf16.h"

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

// Windows compares names without regard to letter case, by its table of
// capitals. This is that table for the alphabets of Europe: ASCII, the
// accented Latin letters (Western, Polish, Czech, Baltic ...), Greek and
// Cyrillic. A letter outside it compares as itself.
char32_t capitalOf(char32_t c)
{
    // Pairs where the capital comes first, on an even (or, `oddFirst`, odd)
    // code point, and the small letter right after it.
    const auto pairedCapital = [c](bool oddFirst) {
        return ((c & 1U) != 0U) == oddFirst ? c : c - 1;
    };
    if (c >= 'a' && c <= 'z') {
        return c - 0x20;
    }
    if (c < 0xE0) {
        return c;
    }
    if (c <= 0xFE) {
        return c == 0xF7 ? c : c - 0x20;  // not the division sign
    }
    if (c == 0xFF) {
        return 0x178;
    }
    // Latin Extended-A, from U+0100 on.
    if (c <= 0x12F || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        return pairedCapital(false);
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return pairedCapital(true);
    }
    if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB)) {
        return c - 0x20;
    }
    switch (c) {
    case 0x3C2: return 0x3A3;  // final sigma
    case 0x3AC: return 0x386;
    case 0x3AD: case 0x3AE: case 0x3AF: return c - 0x25;
    case 0x3CC: return 0x38C;
    case 0x3CD: case 0x3CE: return c - 0x3F;
    case 0x4CF: return 0x4C0;
    default: break;
    }
    if (c >= 0x430 && c <= 0x44F) {
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) {
        return pairedCapital(false);
    }
    if (c >= 0x4C1 && c <= 0x4CE) {
        return pairedCapital(true);
    }
    return c;
}

// Where `folder` ends in `path`, when the path begins with it (letter case
// aside); nullopt when it does not.
std::optional<std::size_t> endOfPrefix(std::string_view path, std::string_view folder)
{
    std::size_t inPath = 0;
    std::size_t inFolder = 0;
    while (inFolder < folder.size()) {
        if (inPath == path.size() ||
            capitalOf(nextCodePoint(path, inPath)) != capitalOf(nextCodePoint(folder, inFolder))) {
            return std::nullopt;
        }
    }
    return inPath;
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
        if (!hasDrive(folder)) {
            continue;
        }
        // Inside the folder: its name, then a separator and more (not just a
        // longer name).
        const std::optional<std::size_t> end = endOfPrefix(path, folder);
        if (end && *end + 1 < path.size() && path[*end] == '\\') {
            return normalized(store.root) + path.substr(2);
        }
    }
    return std::nullopt;
}
