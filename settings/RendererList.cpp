#include "settings/RendererList.h"

#include "settings/AsciiText.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace renderer {
namespace {

// The bounds of `text` between `begin` and `end` without blanks at either end.
std::pair<std::size_t, std::size_t> trimmed(std::string_view text, std::size_t begin, std::size_t end)
{
    while (begin < end && ascii::isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && ascii::isBlank(text[end - 1])) {
        --end;
    }
    return {begin, end};
}

// Digits with at most one leading sign, from 1 to 65535.
std::optional<int> dimension(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = std::min(value * 10 + (c - '0'), 100000L);
    }
    if (negative || value < 1 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// A value, lower-cased, as the renderer reads it; nullopt when it is bad.
std::optional<AllowedSizes> parsed(const std::string& value)
{
    if (value == "default") {
        return defaultSizes();
    }
    AllowedSizes allowed;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t comma = std::min(value.find(',', begin), value.size());
        const auto [first, last] = trimmed(value, begin, comma);
        const std::string_view entry(value.data() + first, last - first);
        if (entry == "native") {
            allowed.native = true;
        } else {
            const std::size_t x = entry.find('x');
            const std::optional<int> width = x == std::string_view::npos ? std::nullopt : dimension(entry.substr(0, x));
            const std::optional<int> height =
                x == std::string_view::npos ? std::nullopt : dimension(entry.substr(x + 1));
            if (!width || !height) {
                return std::nullopt;  // "default" among others included
            }
            allowed.sizes.emplace_back(*width, *height);
        }
        allowed.list.append(allowed.list.empty() ? "" : ", ").append(entry);
        if (comma == value.size()) {
            return allowed;
        }
        begin = comma + 1;
    }
}

// The file's last good line: where its value stands, and what it sets.
struct GoodLine {
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    bool isDefault = false;
    AllowedSizes allowed;  // cppcheck-suppress unusedStructMember ; read through the optional
};

std::optional<GoodLine> lastGoodLine(std::string_view text)
{
    std::optional<GoodLine> found;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = std::min(text.find('\n', start), text.size());
        std::size_t end = newline;
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        const std::string_view line = text.substr(start, end - start);
        const std::size_t comment = start + std::min(line.find_first_of(";#"), line.size());
        const std::size_t equals = start + std::min(line.find('='), comment - start);
        if (equals < comment) {
            const auto [nameBegin, nameEnd] = trimmed(text, start, equals);
            const auto [valueBegin, valueEnd] = trimmed(text, equals + 1, comment);
            if (ascii::sameName(text.substr(nameBegin, nameEnd - nameBegin), SettingName)) {
                const std::string value = ascii::lowered(std::string(text.substr(valueBegin, valueEnd - valueBegin)));
                if (std::optional<AllowedSizes> allowed = parsed(value)) {
                    found = GoodLine{valueBegin, valueEnd, value == "default", std::move(*allowed)};
                }
            }
        }
        start = newline + 1;
    }
    return found;
}

std::string entryFor(const TResolution& size)
{
    return std::to_string(size.Width) + "x" + std::to_string(size.Height);
}

}  // namespace

AllowedSizes defaultSizes()
{
    AllowedSizes allowed = *parsed(std::string(DefaultList));
    return allowed;
}

std::optional<AllowedSizes> setIn(std::string_view text)
{
    std::optional<GoodLine> line = lastGoodLine(text);
    if (!line) {
        return std::nullopt;
    }
    return std::move(line->allowed);
}

AllowedSizes allowedBy(std::span<const std::string_view> texts)
{
    AllowedSizes allowed = defaultSizes();
    for (const std::string_view text : texts) {
        if (std::optional<AllowedSizes> set = setIn(text)) {
            allowed = std::move(*set);
        }
    }
    return allowed;
}

std::optional<std::string> withSizeAdded(std::string_view text, const TResolution& size)
{
    const std::optional<GoodLine> line = lastGoodLine(text);
    if (!line || line->allowed.listsExplicitly(size)) {
        return std::nullopt;
    }
    std::string edited(text.substr(0, line->valueBegin));
    // A size after the word "default" would void the line: the word's list
    // is written out instead.
    edited.append(line->isDefault ? std::string(DefaultList) : std::string(text.substr(
                                                                   line->valueBegin, line->valueEnd - line->valueBegin)));
    edited.append(", ").append(entryFor(size)).append(text.substr(line->valueEnd));
    return edited;
}

std::string withLineAdded(std::string_view text, const AllowedSizes& inherited, const TResolution& size)
{
    const std::size_t firstNewline = text.find('\n');
    const bool crlf = firstNewline == std::string_view::npos || (firstNewline > 0 && text[firstNewline - 1] == '\r');
    const std::string_view lineEnd = crlf ? "\r\n" : "\n";
    std::string edited(text);
    if (!edited.empty() && edited.back() != '\n') {
        edited.append(lineEnd);
    }
    edited.append(SettingName).append(" = ").append(inherited.list).append(", ").append(entryFor(size)).append(lineEnd);
    return edited;
}

}  // namespace renderer
