// The list of sizes that the game's bundled renderer (a replacement
// ddraw.dll, DDrawCompat) lets the game switch to: its setting
// SupportedResolutions, read from the bytes of its config files as the
// renderer reads them, and edited so that one more size is allowed while
// every other byte stays as it was.
//
// How the renderer reads a line: it ends at LF (CR LF too); from the first
// ';' or '#' on is a comment; a line blank after that is skipped; any other
// needs '=', with the name before the first '=' and the value after it, both
// trimmed of blanks and tabs. The name is compared without regard to case;
// the value is lower-cased. Its entries, split at every ',' and trimmed, are
// "native" or WxH (two integers split at the first 'x', each digits with at
// most one leading sign, from 1 to 65535); the whole value "default" is the
// default list. One bad entry voids the line; within a file the last good
// line wins, and a later file wins over an earlier one.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/Resolutions.h"

namespace renderer {

inline constexpr std::string_view SettingName = "SupportedResolutions";
// What the renderer allows where no file sets it.
inline constexpr std::string_view DefaultList = "native, 640x480, 800x600, 1024x768";

struct AllowedSizes {
    bool native = false;                      // every mode the display driver lists
    std::vector<std::pair<int, int>> sizes;  // as listed
    std::string list;                         // the entries as written, lower-cased, joined by ", "

    [[nodiscard]] bool listsExplicitly(const TResolution& size) const
    {
        return std::find(sizes.begin(), sizes.end(), std::pair{size.Width, size.Height}) != sizes.end();
    }
};

// The default list, as the renderer takes it.
AllowedSizes defaultSizes();

// What the file's last good line sets; nullopt when it has none.
std::optional<AllowedSizes> setIn(std::string_view text);

// What a process gets from its files, each given by its bytes, in the
// renderer's order: the last one that sets it, else the default.
AllowedSizes allowedBy(std::span<const std::string_view> texts);

// `text` with `size` added to its last good line as ", WxH", after its last
// entry and before any trailing blanks or comment; a line of "default" gets
// the default list with the size in its place. nullopt when the file has no
// good line, or its line lists the size already.
std::optional<std::string> withSizeAdded(std::string_view text, const TResolution& size);

// `text` with one line added at its end, after a line end of its own kind,
// that sets `inherited` and the size.
std::string withLineAdded(std::string_view text, const AllowedSizes& inherited, const TResolution& size);

}  // namespace renderer
