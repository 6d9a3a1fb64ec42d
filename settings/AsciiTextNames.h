// The ASCII helpers under the names they are moving to (namespace ascii);
// goes once AsciiText.h has them there.
#pragma once

#include <string>
#include <utility>

#include "settings/AsciiText.h"

namespace ascii {
using ::isBlank;
using ::sameName;
inline std::string lowered(std::string text) { return asciiLowered(std::move(text)); }
}  // namespace ascii
