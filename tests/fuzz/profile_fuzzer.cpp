// libFuzzer target over the settings file's reader and editor. On every input:
// - reading never crashes or reads out of bounds (the sanitizers watch);
// - after storing two values, reading gives back exactly those values;
// - every byte outside the edited values is unchanged: the output is the input
//   with the old values cut out, the new ones put in their place, and at most
//   one block of new lines (section header and keys) added;
// - the output is never shorter than the input minus the old values.
// And over the renderer's files: a library's product name is read from any
// bytes without harm; and for any bytes and any of the ten sizes, the edited
// list allows, as the renderer reads it, the size and all that it allowed
// before, and every line but the edited or added one is kept byte for byte.
// And over Steam's files: any bytes read as KeyValues give the same keys when
// written out again and read back; a library list yields only drive paths,
// a manifest only one plain folder name.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/KeyValues.h"
#include "settings/OutsidePaths.h"
#include "settings/ProfileInteger.h"
#include "settings/ProfileText.h"
#include "settings/RendererList.h"
#include "settings/SteamLibrary.h"
#include "settings/VersionResource.h"

namespace {

#define CHECK(condition)                                                              \
    do {                                                                              \
        if (!(condition)) {                                                           \
            std::fprintf(stderr, "check failed, line %d: %s\n", __LINE__, #condition); \
            std::abort();                                                             \
        }                                                                             \
    } while (false)

std::string edit(std::string_view text, std::string_view width, std::string_view height)
{
    const std::array<profile::KeyValue, 2> values{{{"ScreenWidth", width}, {"ScreenHeight", height}}};
    return profile::withValues(text, "Video", values);
}

struct Span {
    std::size_t at;
    std::size_t length;
};

// Where a value read from `text` stands in it, its quotes included.
std::optional<Span> rawSpan(std::string_view text, std::optional<std::string_view> value)
{
    if (!value) {
        return std::nullopt;
    }
    std::size_t at = static_cast<std::size_t>(value->data() - text.data());
    std::size_t length = value->size();
    const std::size_t end = at + length;
    if (at > 0 && end < text.size() && (text[at - 1] == '"' || text[at - 1] == '\'') && text[end] == text[at - 1]) {
        --at;
        length += 2;
    }
    return Span{at, length};
}

std::string without(std::string_view text, std::optional<Span> first, std::optional<Span> second)
{
    if (first && second && second->at < first->at) {
        std::swap(first, second);
    }
    std::string out;
    std::size_t copied = 0;
    for (const std::optional<Span>& span : {first, second}) {
        if (span) {
            out.append(text.substr(copied, span->at - copied));
            copied = span->at + span->length;
        }
    }
    out.append(text.substr(copied));
    return out;
}

// The added block may hold only the section header, the two key names and
// line breaks.
bool onlyNewLines(std::string block)
{
    for (const char* token : {"[Video]", "ScreenWidth=", "ScreenHeight="}) {
        for (std::size_t at; (at = block.find(token)) != std::string::npos;) {
            block.erase(at, std::strlen(token));
        }
    }
    return block.find_first_not_of("\r\n") == std::string::npos;
}

}  // namespace

std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, newline + 1 - start));
        start = newline + 1;
    }
}

void checkRendererEdit(std::string_view input, const TResolution& size)
{
    const std::optional<renderer::AllowedSizes> set = renderer::setIn(input);
    const renderer::AllowedSizes before = set.value_or(renderer::defaultSizes());
    std::string edited;
    if (const std::optional<std::string> added = renderer::withSizeAdded(input, size)) {
        edited = *added;
        // One line changed, all others byte for byte.
        const std::vector<std::string_view> old = linesOf(input);
        const std::vector<std::string_view> now = linesOf(edited);
        CHECK(old.size() == now.size());
        std::size_t changed = 0;
        for (std::size_t i = 0; i < old.size(); ++i) {
            changed += old[i] != now[i] ? 1 : 0;
        }
        CHECK(changed == 1);
    } else if (!set) {
        edited = renderer::withLineAdded(input, before, size);
        CHECK(edited.compare(0, input.size(), input) == 0);  // a line added after all the others
        CHECK(linesOf(edited.substr(input.size())).size() <= 3);
    } else {
        CHECK(set->listsExplicitly(size));  // listed already: nothing to write
        edited = input;
    }
    const std::optional<renderer::AllowedSizes> after = renderer::setIn(edited);
    CHECK(after.has_value());
    CHECK(after->listsExplicitly(size));
    CHECK(!before.native || after->native);
    for (const auto& [width, height] : before.sizes) {
        CHECK(after->listsExplicitly({width, height}));
    }
}

namespace {

// The keys as KeyValues text, every text quoted and escaped.
std::string keyValuesText(const std::vector<keyvalues::Node>& nodes)
{
    const auto quoted = [](std::string_view text) {
        std::string out = "\"";
        for (const char c : text) {
            out += (c == '\\' || c == '"') ? std::string{'\\', c} : std::string{c};
        }
        return out + "\"";
    };
    std::string out;
    for (const keyvalues::Node& node : nodes) {
        out += quoted(node.key);
        out += node.isBlock ? " {\n" + keyValuesText(node.children) + "}\n" : " " + quoted(node.text) + "\n";
    }
    return out;
}

bool sameKeys(const std::vector<keyvalues::Node>& a, const std::vector<keyvalues::Node>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const keyvalues::Node& x, const keyvalues::Node& y) {
        return x.key == y.key && x.text == y.text && x.isBlock == y.isBlock && sameKeys(x.children, y.children);
    });
}

void checkSteamFiles(std::string_view input)
{
    if (const std::optional<std::vector<keyvalues::Node>> keys = keyvalues::parse(input)) {
        const std::optional<std::vector<keyvalues::Node>> again = keyvalues::parse(keyValuesText(*keys));
        CHECK(again.has_value());
        CHECK(sameKeys(*keys, *again));
    }
    for (const std::string& library : steam::libraryFoldersIn(input)) {
        CHECK(outside::isDrivePath(library));
    }
    if (const std::optional<std::string> folder = steam::installFolderIn(input)) {
        CHECK(outside::isPlainName(*folder));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (size >= 8) {
        std::memcpy(&width, data, 4);
        std::memcpy(&height, data + 4, 4);
        data += 8;
        size -= 8;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Reading the two keys as the program does.
    const std::optional<std::string_view> oldWidth = profile::readString(input, "Video", "ScreenWidth");
    const std::optional<std::string_view> oldHeight = profile::readString(input, "Video", "ScreenHeight");
    (void)profileIntegerOr(oldWidth, 640);
    (void)profileIntegerOr(oldHeight, 400);

    // Any two values read back exactly.
    const std::string stored = edit(input, std::to_string(width), std::to_string(height));
    CHECK(profileIntegerOr(profile::readString(stored, "Video", "ScreenWidth"), 640) == width);
    CHECK(profileIntegerOr(profile::readString(stored, "Video", "ScreenHeight"), 400) == height);

    // Two edits whose values differ in every character show exactly where the
    // values went.
    const std::string first = edit(input, "1111", "2222");
    const std::string second = edit(input, "3333", "4444");
    CHECK(first.size() == second.size());
    std::string rest;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (first[i] != second[i]) {
            ++differing;
        } else {
            rest.push_back(first[i]);
        }
    }
    CHECK(differing == 8);

    const std::optional<Span> widthSpan = rawSpan(input, oldWidth);
    const std::optional<Span> heightSpan = rawSpan(input, oldHeight);
    const std::string kept = without(input, widthSpan, heightSpan);
    CHECK(first.size() + (widthSpan ? widthSpan->length : 0) + (heightSpan ? heightSpan->length : 0) >= input.size());

    // `rest` is `kept` with one block of new lines added somewhere, or none.
    CHECK(rest.size() >= kept.size());
    // The block can be told from `kept` only up to a shift where it repeats
    // its neighbours, so every place it may stand is tried.
    const std::size_t added = rest.size() - kept.size();
    std::size_t prefix = 0;
    while (prefix < kept.size() && rest[prefix] == kept[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < kept.size() && rest[rest.size() - 1 - suffix] == kept[kept.size() - 1 - suffix]) {
        ++suffix;
    }
    CHECK(prefix + suffix >= kept.size());
    bool placed = false;
    for (std::size_t at = kept.size() - suffix; at <= prefix && !placed; ++at) {
        placed = onlyNewLines(rest.substr(at, added));
    }
    CHECK(placed);
    CHECK((added == 0) == (oldWidth.has_value() && oldHeight.has_value()));
    (void)productNameInVersionResource(input);  // any bytes, read without harm
    checkRendererEdit(input, Resolutions.at(static_cast<std::size_t>(static_cast<std::uint32_t>(width) % 10U)));
    checkSteamFiles(input);
    return 0;
}
