// The list of sizes that the game's bundled renderer (a replacement
// ddraw.dll, DDrawCompat) lets the game switch to: its setting
// SupportedResolutions, read from the bytes of its config files as the
// renderer reads them, and edited so that one more size is allowed while
// every other byte stays as it was.
//
// How the bytes reach the renderer: the first Ctrl+Z ends the file; CR LF
// becomes LF, a CR without LF after it stays in the text.
// How it reads a line: from the first ';' or '#' on is a comment; a line
// blank after that is skipped; any other needs '=', with the name before the
// first '=' and the value after it, both trimmed of blanks and tabs. The name
// is compared without regard to case and only up to its first NUL byte; the
// value is lower-cased. Its entries, split at every ',' and trimmed, are
// "native" or WxH (two integers split at the first 'x', each digits with at
// most one leading sign, from 1 to 65535); only the whole value "default" is
// the default list, and as an entry it is a bad one. A later line that
// applies wins over an earlier one, and a later file over an earlier one.
//
// Its releases read a list in two ways (see Reading), and a player may swap
// one release for another: an edit keeps the size allowed under both.
#pragma once

#include <cstddef>
#include <memory>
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

enum class Reading {
    // 0.4.0 to 0.5.x: a bad entry voids the line ("none" and blanks alike);
    // a '(' starts a parameter, which must close at the value's end, and
    // the list before it cannot be "default".
    UpTo0_5,
    // 0.6.0 on: a bad entry is skipped and the line applies with the rest;
    // "none" ends the list there; '(' is an ordinary character.
    From0_6,
};

struct AllowedSizes {
    bool native = false;                      // every mode the display driver lists
    std::vector<std::pair<int, int>> sizes;  // as listed, each once

    [[nodiscard]] bool listsExplicitly(const TResolution& size) const;
    void add(const TResolution& size);
    void add(const AllowedSizes& other);
    // The entries as a line of the file lists them: "native, 640x480".
    [[nodiscard]] std::string list() const;
};

// What a process is allowed under each reading. Each reading is shared and
// never changed: the files that follow the same ones share what those left,
// however long its list, and the two readings share one list where they take
// the same line alike. Null only where nothing was read (in a plan, for a
// file that the save leaves alone).
struct BothReadings {
    std::shared_ptr<const AllowedSizes> upTo0_5;
    std::shared_ptr<const AllowedSizes> from0_6;

    [[nodiscard]] const AllowedSizes& under(Reading reading) const
    {
        return reading == Reading::UpTo0_5 ? *upTo0_5 : *from0_6;
    }
};

// The default list, as the renderer takes it.
AllowedSizes defaultSizes();
// It under both readings, as a process has it before any file.
BothReadings defaultReadings();

// What the file, given by its bytes, sets under `reading`: its last line
// that applies; nullopt when none does.
std::optional<AllowedSizes> setIn(std::string_view text, Reading reading);

// What a process gets from its files, each given by its bytes, in the
// renderer's order, after what the files before them left (`before`).
// Under a reading that no line of theirs applies to, they leave what came
// before, shared, not copied.
BothReadings allowedBy(std::span<const std::string_view> texts, const BothReadings& before = defaultReadings());

// Whether a line of the file sets the list, under either reading.
bool setsList(std::string_view text);
// Whether lines of the file set it under both readings: then what came
// before the file decides nothing for it (see allowsUnderBoth).
bool setsListUnderBoth(std::string_view text);

// Whether what a process had before a file lists one size explicitly,
// under each reading: looked for once in a list that many files follow,
// not once for each of them.
struct ListedBefore {
    bool upTo0_5 = false;
    bool from0_6 = false;
};

// Whether `text`, after the files that left a process what `before` says of
// `size`, allows it under both readings already: then withSizeAllowed leaves
// it as it is. Reads only `text`.
bool allowsUnderBoth(std::string_view text, const ListedBefore& before, const TResolution& size);

// `text` edited so that, after the files that left `before`, it allows
// `size` and all that it allowed, under both readings. A last list line that
// both read alike gets ", WxH" after its last entry, before any trailing
// blanks or comment (a line of "default" gets the default list written out
// with the size); else one line is added after the others, before any
// Ctrl+Z, that lists what either reading allowed and the size. nullopt when
// both readings list the size already. The whole edited text, for tests and
// the fuzzer; a save applies the same edit as spliceAllowing's change.
std::optional<std::string> withSizeAllowed(std::string_view text, const BothReadings& before,
                                           const TResolution& size);

// The one change to a file's bytes that such an edit makes: the `removed`
// bytes at `at` give way to `inserted`. It tells the edited bytes from the
// old ones without a copy of either.
struct Splice {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::string inserted;

    [[nodiscard]] std::string appliedTo(std::string_view text) const;
    // Whether `after` is `before` with this change made.
    [[nodiscard]] bool turns(std::string_view before, std::string_view after) const;
};

// The edit of withSizeAllowed as that change, which is what a save writes
// (GameRenderer::plan works out `before` for each file); nullopt where it
// makes none. Reading and editing cost time in proportion to the file (n log n where
// the readings' lists are merged into an added line), and no copy of it.
std::optional<Splice> spliceAllowing(std::string_view text, const BothReadings& before, const TResolution& size);

}  // namespace renderer
