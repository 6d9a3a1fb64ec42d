#include "renderer/RendererList.h"

#include "files/AsciiText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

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

// Where the first of two characters stands, or npos. One pass over the
// text, where find_first_of searches the two for each character of a long line.
std::size_t firstOf(std::string_view text, char one, char other)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == one || text[at] == other) {
            return at;
        }
    }
    return std::string_view::npos;
}

struct Entry {
    enum class Kind { Native, Size, None, Bad };
    Kind kind = Kind::Bad;
    TResolution size{};
};

// The renderer lower-cases a value before it reads it; here each comparison
// ignores the letter case of A to Z instead, so that no lower-cased copy of
// a long line is made.
Entry entryOf(std::string_view text)
{
    if (ascii::sameName(text, "native")) {
        return {Entry::Kind::Native};
    }
    if (ascii::sameName(text, "none")) {
        return {Entry::Kind::None};
    }
    const std::size_t x = firstOf(text, 'x', 'X');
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

bool isGood(const Entry& entry) { return entry.kind == Entry::Kind::Native || entry.kind == Entry::Kind::Size; }

// The entries of a list, one at a time: split at every ',' and trimmed; a
// list of blanks only is one empty entry.
class ListEntries {
public:
    explicit ListEntries(std::string_view list) : rest_(list) {}

    // The next entry; false after the last.
    bool next(Entry& entry)
    {
        if (done_) {
            return false;
        }
        const std::size_t comma = rest_.find(',');
        entry = entryOf(trimmed(rest_.substr(0, comma)));
        done_ = comma == std::string_view::npos;
        rest_.remove_prefix(done_ ? rest_.size() : comma + 1);
        return true;
    }

private:
    std::string_view rest_;
    bool done_ = false;
};

bool allGood(std::string_view list)
{
    ListEntries entries(list);
    for (Entry entry; entries.next(entry);) {
        if (!isGood(entry)) {
            return false;
        }
    }
    return true;
}

bool isDefault(std::string_view value) { return ascii::sameName(value, "default"); }

// A value as releases 0.4.0 to 0.5.x read it: the list they take from it
// (the default list for "default"); nullopt when they ignore its line.
std::optional<std::string_view> takenUpTo0_5(std::string_view value)
{
    // Only the whole value is the word "default"; before a parameter it is
    // an entry like any other, and a bad one.
    if (isDefault(value)) {
        return DefaultList;
    }
    // A '(' starts a parameter that must close at the value's end; what
    // stands before it is the list.
    if (const std::size_t open = value.find('('); open != std::string_view::npos) {
        if (value.back() != ')') {
            return std::nullopt;
        }
        value = trimmed(value.substr(0, open));
    }
    return allGood(value) ? std::optional<std::string_view>(value) : std::nullopt;
}

// A value as releases 0.6.0 on read it: the line always applies, and they
// take the good entries of its list before any "none".
std::string_view takenFrom0_6(std::string_view value) { return isDefault(value) ? DefaultList : value; }

// Where a process has its entries from under a reading: a file's line that
// applies, or, where none does, what the files before it left.
struct Source {
    std::string_view list;
    const AllowedSizes* before = nullptr;  // where no line applies
};

// The entries that a process has from a source, native and sizes only, one
// at a time, repeats included: of a line, a bad entry is skipped and "none"
// ends the list (alone, it gives an empty list); under 0.5 a line that
// applies holds neither.
class Allowed {
public:
    explicit Allowed(const Source& source) : source_(source), entries_(source.list) {}

    bool next(Entry& entry)
    {
        if (const AllowedSizes* before = source_.before) {
            if (!nativeGiven_ && before->native) {
                nativeGiven_ = true;
                entry = {Entry::Kind::Native};
                return true;
            }
            if (index_ == before->sizes.size()) {
                return false;
            }
            const auto& [width, height] = before->sizes[index_++];
            entry = {Entry::Kind::Size, {width, height}};
            return true;
        }
        while (entries_.next(entry) && entry.kind != Entry::Kind::None) {
            if (isGood(entry)) {
                return true;
            }
        }
        return false;
    }

private:
    Source source_;
    ListEntries entries_;
    bool nativeGiven_ = false;
    std::size_t index_ = 0;
};

bool lists(const Source& source, const TResolution& size)
{
    Allowed allowed(source);
    for (Entry entry; allowed.next(entry);) {
        if (entry.kind == Entry::Kind::Size && entry.size.Width == size.Width && entry.size.Height == size.Height) {
            return true;
        }
    }
    return false;
}

// A size as one number, in the order of width, then height.
std::uint64_t keyOf(const TResolution& size)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size.Width)) << 32U) |
           static_cast<std::uint32_t>(size.Height);
}

// What the sources allow together: native where one does, and each size
// once, where first listed. The repeats are found by sorting the sizes'
// numbers, not by comparing each size with all before it, and the sources
// are then read once more, in their order: n log n, and one number a size
// besides the result.
AllowedSizes collected(std::span<const Source> sources)
{
    AllowedSizes allowed;
    std::vector<std::uint64_t> keys;
    for (const Source& source : sources) {
        Allowed entries(source);
        for (Entry entry; entries.next(entry);) {
            if (entry.kind == Entry::Kind::Native) {
                allowed.native = true;
            } else {
                keys.push_back(keyOf(entry.size));
            }
        }
    }
    // A heap sort: n log n as any, in less code than std::sort's.
    std::make_heap(keys.begin(), keys.end());
    std::sort_heap(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<char> seen(keys.size());
    allowed.sizes.reserve(keys.size());
    for (const Source& source : sources) {
        Allowed entries(source);
        for (Entry entry; entries.next(entry);) {
            if (entry.kind != Entry::Kind::Size) {
                continue;
            }
            const auto at = static_cast<std::size_t>(
                std::lower_bound(keys.begin(), keys.end(), keyOf(entry.size)) - keys.begin());
            if (seen[at] == 0) {
                seen[at] = 1;
                allowed.sizes.emplace_back(entry.size.Width, entry.size.Height);
            }
        }
    }
    return allowed;
}

AllowedSizes sizesOf(std::string_view list)
{
    const Source source{list};
    return collected(std::span(&source, 1));
}

// The setting a line names, from what stands before its '=': trimmed, and
// only up to a NUL, as the renderer compares it as a C string.
std::string_view nameOf(std::string_view beforeEquals)
{
    const std::string_view name = trimmed(beforeEquals);
    return name.substr(0, name.find('\0'));
}

// A line of the readable text that sets the list, and its value, trimmed.
struct ListLine {
    std::size_t valueBegin = 0;
    std::string_view value;
};

// Of a file's lines that set the list: the last that each reading takes,
// and the last of all. Found in one pass, and nothing is read into a list.
struct LastLines {
    std::optional<std::string_view> upTo0_5;
    std::optional<std::string_view> from0_6;
    std::optional<ListLine> last;

    // Where a process has its entries from under `reading` after the file.
    [[nodiscard]] Source source(Reading reading, const BothReadings& before) const
    {
        const std::optional<std::string_view>& taken = reading == Reading::UpTo0_5 ? upTo0_5 : from0_6;
        return taken ? Source{*taken} : Source{{}, &before.under(reading)};
    }
};

LastLines lastLinesOf(std::string_view readable)
{
    LastLines found;
    for (std::size_t start = 0; start < readable.size();) {
        const std::size_t newline = std::min(readable.find('\n', start), readable.size());
        std::size_t end = newline;
        if (newline < readable.size() && end > start && readable[end - 1] == '\r') {
            --end;  // CR LF reaches the renderer as LF; a lone CR stays text
        }
        const std::string_view line = readable.substr(start, end - start);
        const std::size_t comment = start + std::min(firstOf(line, ';', '#'), line.size());
        const std::size_t equals = start + std::min(line.find('='), comment - start);
        // The renderer skips an empty value, yet takes a value of blanks
        // only as one bad entry: a line with nothing at all after '=' is
        // skipped, one with blanks there is read.
        if (equals + 1 < comment && ascii::sameName(nameOf(readable.substr(start, equals - start)), SettingName)) {
            const std::string_view value = trimmed(readable.substr(equals + 1, comment - equals - 1));
            if (const std::optional<std::string_view> taken = takenUpTo0_5(value)) {
                found.upTo0_5 = taken;
            }
            found.from0_6 = takenFrom0_6(value);
            found.last = ListLine{static_cast<std::size_t>(value.data() - readable.data()), value};
        }
        start = newline + 1;
    }
    return found;
}

std::string entryFor(const TResolution& size)
{
    return std::to_string(size.Width) + "x" + std::to_string(size.Height);
}

std::size_t digitsOf(int number)
{
    std::size_t digits = number < 0 ? 2 : 1;
    for (; number <= -10 || number >= 10; number /= 10) {
        ++digits;
    }
    return digits;
}

// Appends the entries as a line of the file lists them ("native, 640x480"),
// with room made once for them all: a long list is not copied as it grows.
void appendEntries(std::string& text, const AllowedSizes& allowed)
{
    std::size_t length = allowed.native ? 6 : 0;
    for (const auto& [width, height] : allowed.sizes) {
        length += (length > 0 ? 2 : 0) + digitsOf(width) + 1 + digitsOf(height);
    }
    text.reserve(text.size() + length);
    const std::size_t start = text.size();
    if (allowed.native) {
        text.append("native");
    }
    for (const auto& [width, height] : allowed.sizes) {
        text.append(text.size() == start ? "" : ", ").append(entryFor({width, height}));
    }
}

// ", WxH" after the line's last entry.
Splice entryAppended(const ListLine& line, const TResolution& size)
{
    const std::string entry = ", " + entryFor(size);
    // A size after the word "default" would void the line under 0.5: the
    // word's list is written out instead.
    if (isDefault(line.value)) {
        return {line.valueBegin, line.value.size(), std::string(DefaultList) + entry};
    }
    return {line.valueBegin + line.value.size(), 0, entry};
}

// A line that lists `allowed`, after the readable lines, where both
// readings take it last.
Splice lineAdded(std::string_view readable, const AllowedSizes& allowed)
{
    const std::size_t firstNewline = readable.find('\n');
    const bool crlf =
        firstNewline == std::string_view::npos || (firstNewline > 0 && readable[firstNewline - 1] == '\r');
    const std::string_view lineEnd = crlf ? "\r\n" : "\n";
    Splice splice{readable.size(), 0, {}};
    std::string& line = splice.inserted;
    if (!readable.empty() && readable.back() != '\n') {
        // A lone CR that ends the text must stay text: CR LF would make it a line end.
        line.append(readable.back() == '\r' ? "\r\n" : lineEnd);
    }
    line.append(SettingName).append(" = ");
    appendEntries(line, allowed);
    line.append(lineEnd);
    return splice;
}

// A list to share. Made without make_shared, whose one block for the list
// and its count brings in code of the C++ library's that this program
// never needs (its lock pool for shared pointers).
std::shared_ptr<const AllowedSizes> shared(AllowedSizes sizes)
{
    return std::shared_ptr<const AllowedSizes>(new AllowedSizes(std::move(sizes)));
}

}  // namespace

std::string Splice::appliedTo(std::string_view text) const
{
    std::string edited;
    edited.reserve(text.size() - removed + inserted.size());
    edited.append(text.substr(0, at)).append(inserted).append(text.substr(at + removed));
    return edited;
}

bool Splice::turns(std::string_view before, std::string_view after) const
{
    return at + removed <= before.size() && after.size() == before.size() - removed + inserted.size() &&
           std::equal(before.begin(), before.begin() + at, after.begin()) &&
           std::equal(inserted.begin(), inserted.end(), after.begin() + at) &&
           std::equal(before.begin() + at + removed, before.end(), after.begin() + at + inserted.size());
}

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
    const std::array<Source, 2> both{Source{{}, this}, Source{{}, &other}};
    *this = collected(both);
}

std::string AllowedSizes::list() const
{
    std::string text;
    appendEntries(text, *this);
    return text;
}

AllowedSizes defaultSizes() { return sizesOf(DefaultList); }

BothReadings defaultReadings()
{
    const std::shared_ptr<const AllowedSizes> sizes = shared(defaultSizes());
    return {sizes, sizes};
}

std::optional<AllowedSizes> setIn(std::string_view text, Reading reading)
{
    const LastLines lines = lastLinesOf(readablePart(text));
    const std::optional<std::string_view>& taken = reading == Reading::UpTo0_5 ? lines.upTo0_5 : lines.from0_6;
    return taken ? std::optional<AllowedSizes>(sizesOf(*taken)) : std::nullopt;
}

BothReadings allowedBy(std::span<const std::string_view> texts, const BothReadings& before)
{
    BothReadings allowed = before;
    const auto read = [](std::string_view list) { return shared(sizesOf(list)); };
    for (const std::string_view text : texts) {
        const LastLines lines = lastLinesOf(readablePart(text));
        // The same list for both (the same line, read alike, most often):
        // read once, and kept once.
        if (lines.upTo0_5 && lines.from0_6 && *lines.upTo0_5 == *lines.from0_6) {
            allowed.upTo0_5 = allowed.from0_6 = read(*lines.from0_6);
            continue;
        }
        if (lines.upTo0_5) {
            allowed.upTo0_5 = read(*lines.upTo0_5);
        }
        if (lines.from0_6) {
            allowed.from0_6 = read(*lines.from0_6);
        }
    }
    return allowed;
}

bool allowsUnderBoth(std::string_view text, const ListedBefore& before, const TResolution& size)
{
    const LastLines lines = lastLinesOf(readablePart(text));
    const auto listsUnder = [&size](const std::optional<std::string_view>& taken, bool listedBefore) {
        return taken ? lists(Source{*taken}, size) : listedBefore;
    };
    return listsUnder(lines.upTo0_5, before.upTo0_5) && listsUnder(lines.from0_6, before.from0_6);
}

bool setsList(std::string_view text) { return lastLinesOf(readablePart(text)).last.has_value(); }

bool setsListUnderBoth(std::string_view text)
{
    const LastLines lines = lastLinesOf(readablePart(text));
    return lines.upTo0_5 && lines.from0_6;
}

std::optional<Splice> spliceAllowing(std::string_view text, const BothReadings& before, const TResolution& size)
{
    const std::string_view readable = readablePart(text);
    const LastLines lines = lastLinesOf(readable);
    // The last line that sets the list wins under both readings when both
    // take it alike, and then keeps doing so with the size added.
    if (lines.last && allGood(takenFrom0_6(lines.last->value))) {
        if (lists(lines.source(Reading::From0_6, before), size)) {
            return std::nullopt;  // and so under 0.5, which takes the same list
        }
        return entryAppended(*lines.last, size);
    }
    const std::array<Source, 2> readings{lines.source(Reading::UpTo0_5, before),
                                         lines.source(Reading::From0_6, before)};
    if (lists(readings[0], size) && lists(readings[1], size)) {
        return std::nullopt;
    }
    // Else a line after the others, with every size that either reading
    // allowed, and the size.
    AllowedSizes allowed = collected(readings);
    allowed.add(size);
    return lineAdded(readable, allowed);
}

std::optional<std::string> withSizeAllowed(std::string_view text, const BothReadings& before,
                                           const TResolution& size)
{
    const std::optional<Splice> splice = spliceAllowing(text, before, size);
    return splice ? std::optional<std::string>(splice->appliedTo(text)) : std::nullopt;
}

}  // namespace renderer
