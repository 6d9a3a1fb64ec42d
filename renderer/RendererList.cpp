#include "renderer/RendererList.h"

#include "files/AsciiText.h"

#include <algorithm>
#include <cstddef>

namespace renderer {
namespace {

// The renderer's text stream ends at the first Ctrl+Z: what follows it is
// never read.
std::string_view readablePart(std::string_view text) { return text.substr(0, text.find('\x1A')); }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && ascii::isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && ascii::isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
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

struct Entry {
    enum class Kind { Native, Size, None, Bad };
    Kind kind = Kind::Bad;
    TResolution size{};
};

Entry entryOf(std::string_view text)
{
    if (text == "native") {
        return {Entry::Kind::Native};
    }
    if (text == "none") {
        return {Entry::Kind::None};
    }
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return {};
    }
    const std::optional<int> width = dimension(text.substr(0, x));
    const std::optional<int> height = dimension(text.substr(x + 1));
    if (!width || !height) {
        return {};
    }
    return {Entry::Kind::Size, {*width, *height}};
}

// The entries of a list, split at every ',' and trimmed; a list of blanks
// only is one empty entry.
std::vector<Entry> entriesOf(std::string_view list)
{
    std::vector<Entry> entries;
    for (;;) {
        const std::size_t comma = list.find(',');
        entries.push_back(entryOf(trimmed(list.substr(0, comma))));
        if (comma == std::string_view::npos) {
            return entries;
        }
        list.remove_prefix(comma + 1);
    }
}

bool isGood(const Entry& entry) { return entry.kind == Entry::Kind::Native || entry.kind == Entry::Kind::Size; }

void add(AllowedSizes& allowed, const Entry& entry)
{
    if (entry.kind == Entry::Kind::Native) {
        allowed.native = true;
    } else {
        allowed.add(entry.size);
    }
}

// A value as releases 0.4.0 to 0.5.x read it; nullopt when they ignore its line.
std::optional<AllowedSizes> readUpTo0_5(std::string_view value)
{
    // Only the whole value is the word "default"; before a parameter it is
    // an entry like any other, and a bad one.
    if (value == "default") {
        return defaultSizes();
    }
    // A '(' starts a parameter that must close at the value's end; what
    // stands before it is the list.
    if (const std::size_t open = value.find('('); open != std::string_view::npos) {
        if (value.back() != ')') {
            return std::nullopt;
        }
        value = trimmed(value.substr(0, open));
    }
    AllowedSizes allowed;
    for (const Entry& entry : entriesOf(value)) {
        if (!isGood(entry)) {
            return std::nullopt;
        }
        add(allowed, entry);
    }
    return allowed;
}

// A value as releases 0.6.0 on read it: the line always applies.
AllowedSizes readFrom0_6(std::string_view value)
{
    if (value == "default") {
        return defaultSizes();
    }
    AllowedSizes allowed;
    for (const Entry& entry : entriesOf(value)) {
        if (entry.kind == Entry::Kind::None) {
            break;  // alone, an empty list; after others, the end of it
        }
        if (isGood(entry)) {
            add(allowed, entry);
        }
    }
    return allowed;
}

// Whether both readings take the value alike, with every entry in it.
bool readAlike(std::string_view value)
{
    if (value == "default") {
        return true;
    }
    const std::vector<Entry> entries = entriesOf(value);
    return std::all_of(entries.begin(), entries.end(), isGood);
}

// The setting a line names, from what stands before its '=': trimmed, and
// only up to a NUL, as the renderer compares it as a C string.
std::string_view nameOf(std::string_view beforeEquals)
{
    const std::string_view name = trimmed(beforeEquals);
    return name.substr(0, name.find('\0'));
}

// A line of the readable text that sets the list, and where its value stands.
struct ListLine {
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    std::string value;  // trimmed and lower-cased, as the renderer reads it
};

std::vector<ListLine> listLines(std::string_view readable)
{
    std::vector<ListLine> found;
    for (std::size_t start = 0; start < readable.size();) {
        const std::size_t newline = std::min(readable.find('\n', start), readable.size());
        std::size_t end = newline;
        if (newline < readable.size() && end > start && readable[end - 1] == '\r') {
            --end;  // CR LF reaches the renderer as LF; a lone CR stays text
        }
        const std::string_view line = readable.substr(start, end - start);
        const std::size_t comment = start + std::min(line.find_first_of(";#"), line.size());
        const std::size_t equals = start + std::min(line.find('='), comment - start);
        // The renderer skips an empty value, yet takes a value of blanks
        // only as one bad entry: a line with nothing at all after '=' is
        // skipped, one with blanks there is read.
        if (equals + 1 < comment && ascii::sameName(nameOf(readable.substr(start, equals - start)), SettingName)) {
            const std::string_view raw = readable.substr(equals + 1, comment - equals - 1);
            const std::string_view value = trimmed(raw);
            const std::size_t valueBegin = static_cast<std::size_t>(value.data() - readable.data());
            found.push_back({valueBegin, valueBegin + value.size(), ascii::lowered(std::string(value))});
        }
        start = newline + 1;
    }
    return found;
}

std::optional<AllowedSizes> setBy(const std::vector<ListLine>& lines, Reading reading)
{
    std::optional<AllowedSizes> set;
    for (const ListLine& line : lines) {
        if (reading == Reading::From0_6) {
            set = readFrom0_6(line.value);
        } else if (std::optional<AllowedSizes> allowed = readUpTo0_5(line.value)) {
            set = std::move(allowed);
        }
    }
    return set;
}

std::string entryFor(const TResolution& size)
{
    return std::to_string(size.Width) + "x" + std::to_string(size.Height);
}

// `text` with ", WxH" after the line's last entry.
std::string withEntryAppended(std::string_view text, const ListLine& line, const TResolution& size)
{
    std::string edited(text.substr(0, line.valueBegin));
    // A size after the word "default" would void the line under 0.5: the
    // word's list is written out instead.
    edited.append(line.value == "default" ? DefaultList
                                          : text.substr(line.valueBegin, line.valueEnd - line.valueBegin));
    edited.append(", ").append(entryFor(size)).append(text.substr(line.valueEnd));
    return edited;
}

// `text` with a line that lists `allowed` after its readable lines, where
// both readings take it last.
std::string withLineAdded(std::string_view text, std::size_t readableEnd, const AllowedSizes& allowed)
{
    const std::string_view readable = text.substr(0, readableEnd);
    const std::size_t firstNewline = readable.find('\n');
    const bool crlf =
        firstNewline == std::string_view::npos || (firstNewline > 0 && readable[firstNewline - 1] == '\r');
    const std::string_view lineEnd = crlf ? "\r\n" : "\n";
    std::string edited(readable);
    if (!edited.empty() && edited.back() != '\n') {
        // A lone CR that ends the text must stay text: CR LF would make it a line end.
        edited.append(edited.back() == '\r' ? "\r\n" : lineEnd);
    }
    edited.append(SettingName).append(" = ").append(allowed.list()).append(lineEnd);
    edited.append(text.substr(readableEnd));
    return edited;
}

}  // namespace

bool AllowedSizes::listsExplicitly(const TResolution& size) const
{
    return std::find(sizes.begin(), sizes.end(), std::pair{size.Width, size.Height}) != sizes.end();
}

void AllowedSizes::add(const TResolution& size)
{
    if (!listsExplicitly(size)) {
        sizes.emplace_back(size.Width, size.Height);
    }
}

void AllowedSizes::add(const AllowedSizes& other)
{
    native = native || other.native;
    for (const auto& [width, height] : other.sizes) {
        add(TResolution{width, height});
    }
}

std::string AllowedSizes::list() const
{
    std::string text = native ? "native" : "";
    for (const auto& [width, height] : sizes) {
        text.append(text.empty() ? "" : ", ").append(entryFor({width, height}));
    }
    return text;
}

AllowedSizes defaultSizes()
{
    AllowedSizes allowed;
    for (const Entry& entry : entriesOf(DefaultList)) {
        add(allowed, entry);
    }
    return allowed;
}

std::optional<AllowedSizes> setIn(std::string_view text, Reading reading)
{
    return setBy(listLines(readablePart(text)), reading);
}

BothReadings allowedBy(std::span<const std::string_view> texts, const BothReadings& before)
{
    BothReadings allowed = before;
    for (const std::string_view text : texts) {
        const std::vector<ListLine> lines = listLines(readablePart(text));
        if (std::optional<AllowedSizes> set = setBy(lines, Reading::UpTo0_5)) {
            allowed.upTo0_5 = std::move(*set);
        }
        if (std::optional<AllowedSizes> set = setBy(lines, Reading::From0_6)) {
            allowed.from0_6 = std::move(*set);
        }
    }
    return allowed;
}

bool setsList(std::string_view text) { return !listLines(readablePart(text)).empty(); }

std::optional<std::string> withSizeAllowed(std::string_view text, const BothReadings& before,
                                           const TResolution& size)
{
    const std::string_view readable = readablePart(text);
    const std::vector<ListLine> lines = listLines(readable);
    const BothReadings now = allowedBy(std::span(&text, 1), before);
    if (now.upTo0_5.listsExplicitly(size) && now.from0_6.listsExplicitly(size)) {
        return std::nullopt;
    }
    // The last line that sets the list wins under both readings when both
    // take it alike, and then keeps doing so with the size added.
    if (!lines.empty() && readAlike(lines.back().value)) {
        return withEntryAppended(text, lines.back(), size);
    }
    AllowedSizes allowed = now.upTo0_5;
    allowed.add(now.from0_6);
    allowed.add(size);
    return withLineAdded(text, readable.size(), allowed);
}

}  // namespace renderer
