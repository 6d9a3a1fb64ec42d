// The renderer that the game's Steam release ships in the game's folder: a
// replacement ddraw.dll (DDrawCompat) that lets the game switch only to the
// sizes its config files list (see RendererList.h). A save lets it use the
// chosen size too, changing in those files only what a player would change
// by hand.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/FileSystem.h"
#include "settings/GameFile.h"
#include "settings/RendererList.h"
#include "settings/SettingsError.h"
#include "settings/Resolutions.h"
#include "settings/VirtualStore.h"

// The renderer's files outside the game's folder, which it reads before the
// folder's own. Only read, never written.
struct RendererPlaces {
    std::string machineFile;  // %PROGRAMDATA%\DDrawCompat\DDrawCompat.ini
    std::string userFile;     // %LOCALAPPDATA%\DDrawCompat\DDrawCompat.ini
};

class GameRenderer {
public:
    // The renderer of the game whose folder is `gameFolder` (a full path),
    // as the game sees the folder: with the game's copies of its files where
    // it has them. nullopt where the folder holds no renderer: no ddraw.dll
    // that names DDrawCompat as its product, and none of its config files.
    // What the renderer's files allow now is what a save of this renderer
    // keeps allowed.
    static std::optional<GameRenderer> in(const std::string& gameFolder, FileSystem& files,
                                          const VirtualStore& store, const RendererPlaces& places);

    // The files that a save of `size` changes, as it would write them (the
    // game's copy where the game reads one).
    [[nodiscard]] std::vector<std::string> filesToChange(const TResolution& size) const;

    // Lets every process of the game's folder use `size`, under each of the
    // renderer's readings (see RendererList.h), and all it could use before.
    // Each of the folder's files whose list lacks it gets the size; the
    // folder's DDrawCompat.ini, where it sets no list of its own, gets one
    // line with the list that a process would get elsewhere and the size.
    // All or nothing: when a file cannot be saved, those saved before get
    // their old bytes back, and the SettingsError is thrown on; as
    // SaveLeftovers where a file could not be put back, or a temporary file
    // could not be removed.
    void allow(const TResolution& size);

private:
    GameRenderer(FileSystem& files, std::vector<GameFile> folderFiles, std::vector<renderer::BothReadings> before)
        : files_(&files), folderFiles_(std::move(folderFiles)), before_(std::move(before))
    {
    }

    // A file that a save has written: its bytes before and after.
    struct Done {
        GameFile::Saved saved;
        std::string before;
        std::string after;
    };
    // Puts back what a failed save had written, and throws what it failed
    // with, naming whatever it leaves behind.
    [[noreturn]] void undo(const std::vector<Done>& done, const SettingsError& failure,
                           std::vector<std::string> temporaries);

    // The bytes that make `now` allow `size`, for the file at `index`;
    // nullopt when it needs no change.
    [[nodiscard]] std::optional<std::string> edited(std::size_t index, const FileContents& now,
                                                    const TResolution& size) const;

    FileSystem* files_;
    std::vector<GameFile> folderFiles_;  // the folder's DDrawCompat.ini first, there or not
    // For each of folderFiles_, what a process that reads it was allowed by
    // the files it reads before it, as they were when the renderer was found.
    std::vector<renderer::BothReadings> before_;
};
