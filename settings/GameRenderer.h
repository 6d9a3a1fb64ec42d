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
#include "settings/ProductName.h"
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
    // As a save reads (`readAs`), a ddraw.dll that decides it and cannot be
    // read, once any hold is waited out, throws UnreadableFile: the save
    // must not go on as if the game had no renderer.
    static std::optional<GameRenderer> in(const std::string& gameFolder, FileSystem& files,
                                          const VirtualStore& store, const RendererPlaces& places, ReadAs readAs);

    // The files that a save of `size` changes, as the files are now, by the
    // path it would write (the game's copy where the game reads one); a
    // file that cannot be read now is named too.
    [[nodiscard]] std::vector<std::string> filesToChange(const TResolution& size) const;

    // Lets every process of the game's folder, as this account runs it, use
    // `size` under each of the renderer's readings (see RendererList.h), and
    // every size it could use when the save began: sizes are only added. Each of the folder's files whose list lacks it gets the
    // size; the folder's DDrawCompat.ini, where it sets no list of its own,
    // gets one line with the list that a process would get elsewhere and
    // the size.
    //
    // First every file whose bytes decide what is written (the machine's and
    // the user's, and the folder's, through the game's copies where it has
    // them) is read through the save's waiting read; one that still cannot
    // be read stops the save before anything is written, as UnreadableFile.
    // Then all or nothing: when a file cannot be saved, those saved before
    // get their old bytes back, and the SettingsError is thrown on; as
    // SaveLeftovers where a file could not be put back, or a temporary file
    // could not be removed.
    void allow(const TResolution& size);

private:
    // One of the renderer's files in the game's folder.
    struct FolderFile {
        GameFile file;     // where it is, and where the game keeps its copy
        std::string name;  // lower-cased, which tells whose file it is
    };

    // A folder file as read at one moment, with what a process that reads
    // it had from the files it reads before it.
    struct FileState {
        const FolderFile* file = nullptr;
        FileContents contents;
        renderer::BothReadings before;
    };

    using Read = FileContents (GameFile::*)() const;

    GameRenderer(FileSystem& files, std::vector<FolderFile> folderFiles, GameFile machineFile, GameFile userFile)
        : files_(&files),
          folderFiles_(std::move(folderFiles)),
          machineFile_(std::move(machineFile)),
          userFile_(std::move(userFile))
    {
    }

    // Every file read with `read`, the folder's files with what comes
    // before each. With `stopIfUnreadable`, throws UnreadableFile for the
    // first that cannot be read; else such a file counts as empty.
    [[nodiscard]] std::vector<FileState> readFiles(Read read, bool stopIfUnreadable) const;

    // The bytes that make the file, holding `now`, allow `size`; nullopt
    // when it needs no change. Throws SettingsError for a file that cannot
    // be read.
    [[nodiscard]] std::optional<std::string> bytesAllowing(const FileState& state, const FileContents& now,
                                                           const TResolution& size) const;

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

    FileSystem* files_;
    std::vector<FolderFile> folderFiles_;  // the folder's DDrawCompat.ini first, there or not
    GameFile machineFile_;                 // read before the folder's, never written
    GameFile userFile_;
};
