#include "settings/ProfileText.h"

#include "files/AsciiText.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace profile {
namespace {

// One line of the file: its text is [begin, end), its line break [end, next).
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;

    [[nodiscard]] bool hasBreak() const { return next > end; }
};

// Splits at CRLF, LF or a lone CR, as Windows does.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // Continues at `position`, which must be the start of a line.
    void seek(std::size_t position) { pos_ = position; }
    [[nodiscard]] std::size_t position() const { return pos_; }

    std::optional<Line> next()
    {
        if (pos_ >= text_.size()) {
            return std::nullopt;
        }
        Line line;
        line.begin = pos_;
        std::size_t end = pos_;
        while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') {
            ++end;
        }
        line.end = end;
        line.next = end;
        if (end < text_.size()) {
            line.next += (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1;
        }
        pos_ = line.next;
        return line;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Positions of [first, last) within the text after trimming blanks at both ends.
struct Span {
    std::size_t first;
    std::size_t last;
};

Span trimmed(std::string_view text, std::size_t first, std::size_t last)
{
    while (first < last && ascii::isBlank(text[first])) {
        ++first;
    }
    while (last > first && ascii::isBlank(text[last - 1])) {
        --last;
    }
    return {first, last};
}

std::string_view slice(std::string_view text, Span span)
{
    return text.substr(span.first, span.last - span.first);
}

enum class LineKind { Other, Header, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    Span name{};   // section name for a header, key name for a key line
    Span value{};  // the raw value of a key line, blanks trimmed
};

ParsedLine parse(std::string_view text, const Line& line)
{
    ParsedLine parsed;
    const Span content = trimmed(text, line.begin, line.end);
    if (content.first == content.last || text[content.first] == ';') {
        return parsed;  // blank or comment
    }
    if (text[content.first] == '[') {
        // The name ends at the first ']'; a header without one still opens a section.
        const std::size_t open = content.first + 1;
        const std::size_t close = text.substr(0, content.last).find(']', open);
        parsed.kind = LineKind::Header;
        parsed.name = trimmed(text, open, close == std::string_view::npos ? content.last : close);
        return parsed;
    }
    const std::size_t equals = text.substr(0, content.last).find('=', content.first);
    if (equals == std::string_view::npos) {
        return parsed;  // not a key
    }
    parsed.kind = LineKind::Key;
    parsed.name = trimmed(text, content.first, equals);
    parsed.value = trimmed(text, equals + 1, content.last);
    return parsed;
}

// The start of the next line at or after `from` (itself a line start) whose
// first non-blank character is '['. Searching for the bracket itself lets a
// large file be crossed at memchr speed.
std::optional<std::size_t> nextHeaderLine(std::string_view text, std::size_t from)
{
    while (from < text.size()) {
        const std::size_t bracket = text.find('[', from);
        if (bracket == std::string_view::npos) {
            return std::nullopt;
        }
        std::size_t start = bracket;
        while (start > from && ascii::isBlank(text[start - 1])) {
            --start;
        }
        if (start == 0 || text[start - 1] == '\r' || text[start - 1] == '\n') {
            return start;
        }
        from = bracket + 1;
    }
    return std::nullopt;
}

// What the editor needs to know about the first section of a name.
struct SectionScan {
    bool found = false;
    Line header;
    std::optional<Line> lastKeyLine;
};

// Calls onKey(line, parsed) for every key line of the first section named
// `section` and returns where that section lies.
template <typename OnKey>
SectionScan scanSection(std::string_view text, std::string_view section, OnKey onKey)
{
    SectionScan scan;
    LineReader lines(text);
    for (;;) {
        if (!scan.found) {
            // Outside the section only headers matter.
            const std::optional<std::size_t> header = nextHeaderLine(text, lines.position());
            if (!header) {
                break;
            }
            lines.seek(*header);
        }
        const std::optional<Line> line = lines.next();
        if (!line) {
            break;
        }
        const ParsedLine parsed = parse(text, *line);
        if (parsed.kind == LineKind::Header) {
            if (scan.found) {
                break;  // only the first section of that name counts
            }
            if (ascii::sameName(slice(text, parsed.name), section)) {
                scan.found = true;
                scan.header = *line;
            }
        } else if (parsed.kind == LineKind::Key && scan.found) {
            scan.lastKeyLine = *line;
            onKey(parsed);
        }
    }
    return scan;
}

std::string_view firstLineBreak(std::string_view text)
{
    const std::size_t brk = text.find_first_of("\r\n");
    if (brk == std::string_view::npos) {
        return "\r\n";
    }
    if (text.compare(brk, 2, "\r\n") == 0) {
        return "\r\n";
    }
    return text.substr(brk, 1);
}

struct Edit {
    std::size_t at;
    std::size_t erase;
    std::string insert;
};

// New lines after `anchor`, in the anchor's own line ending; after a last line
// without a break the break goes first, so the file still ends without one.
std::string linesAfter(std::string_view text, const Line& anchor, const std::vector<std::string>& lines)
{
    std::string out;
    if (anchor.hasBreak()) {
        const std::string_view brk = text.substr(anchor.end, anchor.next - anchor.end);
        for (const std::string& line : lines) {
            out.append(line).append(brk);
        }
    } else {
        const std::string_view brk = firstLineBreak(text);
        for (const std::string& line : lines) {
            out.append(brk).append(line);
        }
    }
    return out;
}

std::string keyLine(const KeyValue& entry)
{
    std::string line(entry.key);
    line.push_back('=');
    line.append(entry.value);
    return line;
}

}  // namespace

std::optional<std::string_view> readString(std::string_view text, std::string_view section,
                                           std::string_view key)
{
    std::optional<std::string_view> value;
    scanSection(text, section, [&](const ParsedLine& parsed) {
        if (!value && ascii::sameName(slice(text, parsed.name), key)) {
            value = slice(text, parsed.value);
        }
    });
    if (value && value->size() >= 2 && (value->front() == '"' || value->front() == '\'') &&
        value->back() == value->front()) {
        value = value->substr(1, value->size() - 2);
    }
    return value;
}

std::string withValues(std::string_view text, std::string_view section,
                       std::span<const KeyValue> values)
{
    std::vector<std::optional<Span>> found(values.size());
    const SectionScan scan = scanSection(text, section, [&](const ParsedLine& parsed) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!found[i] && ascii::sameName(slice(text, parsed.name), values[i].key)) {
                found[i] = parsed.value;
            }
        }
    });

    std::vector<Edit> edits;
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (found[i]) {
            edits.push_back({found[i]->first, found[i]->last - found[i]->first, std::string(values[i].value)});
        } else {
            missing.push_back(keyLine(values[i]));
        }
    }

    if (!scan.found) {
        std::string block = "[" + std::string(section) + "]";
        const bool endsWithBreak = !text.empty() && (text.back() == '\n' || text.back() == '\r');
        const std::string_view brk = firstLineBreak(text);
        std::string appended = (text.empty() || endsWithBreak) ? block : std::string(brk) + block;
        for (const std::string& line : missing) {
            appended.append(brk).append(line);
        }
        if (text.empty() || endsWithBreak) {
            appended.append(brk);
        }
        edits.push_back({text.size(), 0, std::move(appended)});
    } else if (!missing.empty()) {
        const Line& anchor = scan.lastKeyLine ? *scan.lastKeyLine : scan.header;
        const std::size_t at = anchor.hasBreak() ? anchor.next : anchor.end;
        edits.push_back({at, 0, linesAfter(text, anchor, missing)});
    }

    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    const std::size_t growth = std::accumulate(edits.begin(), edits.end(), std::size_t{0},
                                               [](std::size_t sum, const Edit& edit) { return sum + edit.insert.size(); });
    std::string out;
    out.reserve(text.size() + growth);
    std::size_t copied = 0;
    for (const Edit& edit : edits) {
        out.append(text.substr(copied, edit.at - copied));
        out.append(edit.insert);
        copied = edit.at + edit.erase;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace profile
