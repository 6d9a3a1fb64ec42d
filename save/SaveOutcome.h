// What a save of a size did, or what a save of it would do, as values that
// the window only shows (see SaveWords.h).
#pragma once

#include <string>
#include <vector>

// What stopped a save, or would stop one.
enum class SaveStop {
    None,                // saved, or nothing would stop it
    FileUnreadable,      // a file whose bytes decide the save could not be read
    FolderInFilesPlace,  // a folder stands where a file must be saved
    FolderUnlistable,    // a folder whose files decide the save could not be listed
    JunctionsUnguarded,  // elevated, and the system did not guard the run against junctions
    LeftBehind,          // a file that could not be put back, or a temporary file left
    Failed,              // anything else: a read-only or held SUN.INI, access denied, memory run out
};

// A save, once it is over. Paths are full paths, as the player finds them.
struct SaveResult {
    SaveStop stop = SaveStop::None;
    std::string at;                        // the file or folder that stopped it, where one did
    bool othersStay = false;               // renderer files saved before `at` stay saved
    std::vector<std::string> notRestored;  // changed, and not put back as they were
    std::vector<std::string> temporaries;  // temporary files that could not be removed

    [[nodiscard]] bool saved() const { return stop == SaveStop::None; }
};

// What a save of a size would write, read as it is now: for the tip of the
// button that saves.
struct SavePreview {
    std::string target;                      // the settings file it writes
    std::string copy;                        // where the game keeps its own copy of it; empty for none
    bool targetIsCopy = false;               // the target is that copy; else the save writes it where Windows refuses
    std::vector<std::string> rendererFiles;  // the renderer's files it changes
    SaveStop stop = SaveStop::None;          // what would stop it: a file, a folder in one's place, or a listing
    std::string at;                          // and where
};
