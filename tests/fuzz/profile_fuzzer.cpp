// libFuzzer target over the settings file's reader and editor. On every input:
// - reading never crashes or reads out of bounds (the sanitizers watch);
// - after storing two values, reading gives back exactly those values;
// - every byte outside the edited values is unchanged: the output is the input
//   with the old values cut out, the new ones put in their place, and at most
//   one block of new lines (section header and keys) added;
// - the output is never shorter than the input minus the old values.
// And over the renderer's files: a library's product name is read from any
// bytes without harm; and for any bytes, split into a folder's and a user's
// files, and any of the ten sizes, a save changes each file by one line at
// most, as filesToChange names them; and, judged by the renderer's rules
// alone (its notes, not the code under test), it leaves every process
// allowed, under both of the renderer's readings, the size and all it was
// allowed before, and the line it adds or extends is one that both readings
// take alike, and the last to name the list.
// And over Steam's files: any bytes read as KeyValues give the same keys when
// written out again and read back; a library list yields only drive paths,
// a manifest only one plain folder name.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "renderer/GameRenderer.h"
#include "renderer/VersionResource.h"
#include "settings/ProfileInteger.h"
#include "settings/ProfileText.h"
#include "stores/KeyValues.h"
#include "stores/OutsidePaths.h"
#include "stores/SteamLibrary.h"
#include "tests/files/MemoryFileSystem.h"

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

// The renderer's files of a game's folder, made from the input: its pieces
// between NUL bytes are, in this order, the folder's DDrawCompat.ini, the
// process files of "game", its overlay file, the overlay file of "solo" (a
// process without a process file) and the user's file; a piece the input
// lacks is a file not there.
const std::string Game = "C:\\Games\\TS";
const std::array<std::string, 5> RendererFiles{
    Game + "\\DDrawCompat.ini", Game + "\\DDrawCompat-game.ini", Game + "\\DDrawCompatOverlay-game.ini",
    Game + "\\DDrawCompatOverlay-solo.ini", "C:\\Users\\Ann\\AppData\\Local\\DDrawCompat\\DDrawCompat.ini"};
const RendererPlaces Places{"C:\\ProgramData\\DDrawCompat\\DDrawCompat.ini", RendererFiles[4]};
const VirtualStore Store{{"C:\\Program Files (x86)", "C:\\ProgramData"},
                         "C:\\Users\\Ann\\AppData\\Local\\VirtualStore"};

// The files each process reads, by their index in RendererFiles, in order:
// any process without files of its own, "game" and "solo".
const std::array<std::vector<std::size_t>, 3> Chains{{{4, 0}, {4, 0, 1, 2}, {4, 0, 3}}};

// The renderer's library, as the stand-in among the seeds: its version
// resource names DDrawCompat. Read once; scripts/fuzz gives its path.
const std::string& standInLibrary()
{
    static const std::string bytes = [] {
        std::ifstream in(RC_STAND_IN_LIBRARY, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void layRendererFolder(MemoryFileSystem& files, std::string_view input)
{
    files.files[Game + "\\ddraw.dll"] = standInLibrary();
    for (std::size_t piece = 0; piece < RendererFiles.size() && !input.empty(); ++piece) {
        const std::size_t end =
            piece + 1 < RendererFiles.size() ? std::min(input.find('\0'), input.size()) : input.size();
        files.files[RendererFiles[piece]] = std::string(input.substr(0, end));
        input.remove_prefix(std::min(end + 1, input.size()));
    }
}

using Files = std::map<std::string, std::string>;

// The lines as the renderer gets them: up to the first Ctrl+Z, split at LF,
// a CR dropped only right before an LF.
std::vector<std::string_view> readLines(std::string_view text)
{
    text = text.substr(0, text.find('\x1A'));
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        if (newline != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text.remove_prefix(std::min(newline, text.size() - 1) + 1);
    }
    return lines;
}

// `after` is `before` with bytes put into one line, or one line added
// (closing the last one where it had no line end); as the renderer reads
// them, all other lines are the same; a Ctrl+Z and all after it are kept.
void checkOneLineEdit(std::string_view before, std::string_view after)
{
    CHECK(after.size() > before.size());
    std::size_t prefix = 0;
    while (prefix < before.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (prefix + suffix < before.size() && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    CHECK(before.substr(prefix, before.size() - prefix - suffix).find_first_of("\n\x1A") == std::string_view::npos);
    CHECK(after.substr(prefix, after.size() - prefix - suffix).find('\x1A') == std::string_view::npos);
    if (const std::size_t end = before.find('\x1A'); end != std::string_view::npos) {
        CHECK(after.substr(end + after.size() - before.size()) == before.substr(end));
    }
    const std::vector<std::string_view> old = readLines(before);
    const std::vector<std::string_view> now = readLines(after);
    CHECK(now.size() == old.size() || now.size() == old.size() + 1);
    std::size_t same = 0;
    while (same < old.size() && old[same] == now[same]) {
        ++same;
    }
    std::size_t sameAtEnd = 0;
    while (same + sameAtEnd < old.size() && old[old.size() - 1 - sameAtEnd] == now[now.size() - 1 - sameAtEnd]) {
        ++sameAtEnd;
    }
    CHECK(same + sameAtEnd + (now.size() == old.size() ? 1 : 0) >= old.size());
}

// Judged apart from the code under test, by the renderer's rules as its
// notes give them: whether a line, as the renderer gets it, names the list.
std::string lowerCased(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

std::string_view blanksTrimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The line without its comment, and whether it names SupportedResolutions
// (any letter case, up to a NUL) before an '='.
bool namesTheList(std::string_view line, std::string_view& value)
{
    line = line.substr(0, line.find_first_of(";#"));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view trimmedName = blanksTrimmed(line.substr(0, equals));
    const std::string name = lowerCased(trimmedName.substr(0, trimmedName.find('\0')));
    value = blanksTrimmed(line.substr(equals + 1));
    return name == "supportedresolutions" && equals + 1 < line.size();
}

// WxH, of two numbers from 1 to 65535 split at the first 'x', each digits
// with at most one leading sign (so a '-' never gives one in range); nullopt
// for anything else. `entry` is trimmed and lower-cased.
std::optional<std::pair<long, long>> sizeIn(std::string_view entry)
{
    const auto number = [](std::string_view digits) -> std::optional<long> {
        const bool negative = digits.starts_with('-');
        if (negative || digits.starts_with('+')) {
            digits.remove_prefix(1);
        }
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        long value = 0;
        for (const char digit : digits) {
            value = std::min(value * 10 + (digit - '0'), 100000L);
        }
        if (negative || value < 1 || value > 65535) {
            return std::nullopt;
        }
        return value;
    };
    const std::size_t x = entry.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<long> width = number(entry.substr(0, x));
    const std::optional<long> height = number(entry.substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return std::pair{*width, *height};
}

// "native", or WxH of two numbers from 1 to 65535 with at most a '+' before
// each: an entry that every release takes.
bool isEntryEveryReleaseTakes(std::string_view entry)
{
    const std::string lower = lowerCased(blanksTrimmed(entry));
    return lower == "native" || sizeIn(lower).has_value();
}

// What a process may switch to, under one reading: every mode of the
// driver ("native"), and the sizes listed.
struct Permitted {
    bool native = false;
    std::set<std::pair<long, long>> sizes;
};

Permitted defaultPermitted() { return {true, {{640, 480}, {800, 600}, {1024, 768}}}; }

enum class Release { UpTo0_5, From0_6 };

// A list line's value, trimmed and lower-cased, as `release` reads it;
// nullopt where it ignores the line.
std::optional<Permitted> permittedBy(std::string_view value, Release release)
{
    if (value == "default") {
        return defaultPermitted();
    }
    if (const std::size_t open = value.find('('); release == Release::UpTo0_5 && open != std::string_view::npos) {
        // A parameter, which must close at the value's end, after the list.
        if (!value.ends_with(')')) {
            return std::nullopt;
        }
        value = blanksTrimmed(value.substr(0, open));
    }
    Permitted permitted;
    for (std::size_t start = 0;;) {
        const std::size_t comma = value.find(',', start);
        const std::string_view entry = blanksTrimmed(value.substr(start, comma - start));
        const std::optional<std::pair<long, long>> size = sizeIn(entry);
        if (entry == "none" && release == Release::From0_6) {
            break;  // the end of the list
        }
        if (entry == "native") {
            permitted.native = true;
        } else if (size) {
            permitted.sizes.insert(*size);
        } else if (release == Release::UpTo0_5) {
            return std::nullopt;  // one bad entry voids the line
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return permitted;
}

// What a process of `chain` may switch to under `release`: the default list,
// replaced by each file that sets the list, in order, through its last line
// that applies.
Permitted permittedIn(const Files& files, const std::vector<std::size_t>& chain, Release release)
{
    Permitted permitted = defaultPermitted();
    for (const std::size_t index : chain) {
        const auto file = files.find(RendererFiles[index]);
        if (file == files.end()) {
            continue;
        }
        for (const std::string_view line : readLines(file->second)) {
            std::string_view value;
            if (namesTheList(line, value)) {
                if (std::optional<Permitted> set = permittedBy(lowerCased(value), release)) {
                    permitted = std::move(*set);
                }
            }
        }
    }
    return permitted;
}

// Sizes are only added: `after` holds all of `before`, "native" included.
bool holdsAllOf(const Permitted& after, const Permitted& before)
{
    return (after.native || !before.native) &&
           std::includes(after.sizes.begin(), after.sizes.end(), before.sizes.begin(), before.sizes.end());
}

// The line the save added or put bytes into names the list, holds only
// entries that every release takes (so the two readings read it alike: no
// "default", "none", '(' or bad entry), and no later line names the list.
void checkEditedLineReadAlike(std::string_view before, std::string_view after)
{
    const std::vector<std::string_view> old = readLines(before);
    const std::vector<std::string_view> now = readLines(after);
    std::size_t edited = 0;
    while (edited < old.size() && old[edited] == now[edited]) {
        ++edited;
    }
    CHECK(edited < now.size());
    std::string_view value;
    CHECK(namesTheList(now[edited], value));
    for (std::size_t start = 0;;) {
        const std::size_t comma = value.find(',', start);
        CHECK(isEntryEveryReleaseTakes(value.substr(start, comma - start)));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    for (std::size_t later = edited + 1; later < now.size(); ++later) {
        CHECK(!namesTheList(now[later], value));
    }
}

// For any bytes and any size: after a save, under both readings, every
// process is allowed the size and all it was allowed before; the files the
// save changes are those it names beforehand; each changes by one line.
void checkRendererSave(std::string_view input, const TResolution& size)
{
    MemoryFileSystem files;
    layRendererFolder(files, input);
    const Files before = files.files;
    std::vector<std::string> toChange =
        GameRenderer::in(Game, files, Store, Places, ReadAs::Now)->plan(size).filesToChange();
    const std::optional<GameRenderer> renderer = GameRenderer::in(Game, files, Store, Places, ReadAs::InSave);
    renderer->allow(renderer->plan(size));
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : files.files) {
        const auto old = before.find(path);
        if (old == before.end() || old->second != bytes) {
            changed.push_back(path);
            checkOneLineEdit(old == before.end() ? "" : old->second, bytes);
            checkEditedLineReadAlike(old == before.end() ? "" : old->second, bytes);
        }
    }
    std::sort(toChange.begin(), toChange.end());
    CHECK(toChange == changed);
    CHECK(std::find(changed.begin(), changed.end(), Places.userFile) == changed.end());
    for (const std::vector<std::size_t>& chain : Chains) {
        for (const Release release : {Release::UpTo0_5, Release::From0_6}) {
            const Permitted was = permittedIn(before, chain, release);
            const Permitted is = permittedIn(files.files, chain, release);
            CHECK(is.sizes.count({size.Width, size.Height}) == 1);
            CHECK(holdsAllOf(is, was));
        }
    }
}

}  // namespace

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
    checkRendererSave(input,
                      Resolutions.at(static_cast<std::size_t>(static_cast<std::uint32_t>(width)) % Resolutions.size()));
    checkSteamFiles(input);
    return 0;
}
