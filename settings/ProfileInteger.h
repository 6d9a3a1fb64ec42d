// The integer rule applied to a value read from the game's file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The longest value text the reader sees: it reads into a 1024-character buffer.
inline constexpr std::size_t ProfileValueLimit = 1023;

// The number in `text`, or nullopt when it is not one. Accepted: leading
// spaces, then an optional sign and decimal digits in the signed 32-bit range,
// or "$" (or "0x"/"0X") and one to eight hex digits taken as a 32-bit pattern.
// Nothing may follow the number.
std::optional<std::int32_t> parseProfileInteger(std::string_view text);

// What reading an integer key gives for the value text (nullopt for a missing
// key): the text as the 1024-character buffer holds it, converted, else the
// fallback.
std::int32_t profileIntegerOr(std::optional<std::string_view> value, std::int32_t fallback);
