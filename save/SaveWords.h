// What the player is told of a save: the box that says it failed, and the
// tip of the button that saves. Texts are UTF-8, lines end in CR LF.
#pragma once

#include <string>

#include "save/SaveOutcome.h"

// The caption of the box that says a save failed.
inline constexpr const char* SaveFailedCaption = "Unable to save configuration!";

// The text of that box: what to check, then what stopped the save and what
// it left behind, naming each file and folder.
[[nodiscard]] std::string saveFailedText(const SaveResult& result);

// The tip: which files a save writes, and what would stop it.
[[nodiscard]] std::string saveTipText(const SavePreview& preview);
