// Reading and editing the text of an initialization file held in memory.
//
// Reading follows how Windows' GetPrivateProfileStringA reads a file, so a
// value found here is the value the game sees. Editing replaces only the bytes
// of the edited values (or inserts the missing lines) and keeps every other
// byte of the file exactly as it was: line endings, spacing, comments,
// duplicate sections, a missing final newline, even binary junk.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace profile {

// The value of `key` in the first section named `section` (both compared
// without regard to ASCII letter case), with surrounding blanks removed and one
// pair of matching quotes taken off; nullopt when the section or key is absent.
std::optional<std::string_view> readString(std::string_view text, std::string_view section,
                                           std::string_view key);

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

// `text` with each key of `values` set in `section`. An existing key keeps its
// place and spelling and only its value changes; a missing key is inserted
// after the last key line of the section; a missing section is appended at the
// end with the keys in the given order. New lines use the file's own line
// ending (CRLF for a file that has none).
std::string withValues(std::string_view text, std::string_view section,
                       std::span<const KeyValue> values);

}  // namespace profile
