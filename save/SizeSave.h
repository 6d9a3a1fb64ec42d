// A save of one of the sizes: the game's settings file, and the renderer's
// files that must let the game use the size, as one operation whose result
// is a value (SaveOutcome.h). The window shows it and decides nothing.
#pragma once

#include "save/SaveOutcome.h"
#include "save/SavePorts.h"
#include "settings/IniFile.h"
#include "settings/Resolutions.h"

// Saves `size` into `file`, within one wait for other programs' holds on
// the files, in this order:
// 1. an elevated run asks for the guard against standard users' junctions,
//    before anything is read or written, and stops where it is not given;
// 2. the settings file must be readable, as a save reads, before any other
//    file is written: the game must be able to start in its size;
// 3. the renderer's files are read as a save reads them, waiting out holds,
//    and each that lacks the size gets it (all of them, or none);
// 4. the settings file gets the size.
// Every failure of the save is a stop in the result; it throws only where
// the result itself cannot be made (memory running out as it names a file).
[[nodiscard]] SaveResult saveSize(TIniFile& file, const TResolution& size, const SavePorts& ports);

// What a save of `size` would write, read as it is now: at once, a hold
// counted as empty (a save waits it out), and what would stop the save.
// Asks nothing about elevation. Throws only what no save foresees (memory
// running out, say).
[[nodiscard]] SavePreview previewSave(const TIniFile& file, const TResolution& size, const SavePorts& ports);
