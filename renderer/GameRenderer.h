// The renderer that the game's Steam release ships in the game's folder: a
// replacement ddraw.dll (DDrawCompat) that lets the game switch only to the
// sizes its config files list (see RendererList.h). A save lets it use the
// chosen size too, changing in those files only what a player would change
// by hand.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/FileSystem.h"
#include "files/GameFile.h"
#include "files/SettingsError.h"
#include "files/VirtualStore.h"
#include "renderer/ProductName.h"
#include "renderer/RendererList.h"
#include "settings/Resolutions.h"

// The renderer's files outside the game's folder, which it reads before the
// folder's own. Only read, never written.
struct RendererPlaces {
    std::string machineFile;  // %PROGRAMDATA%\DDrawCompat\DDrawCompat.ini
    std::string userFile;     // %LOCALAPPDATA%\DDrawCompat\DDrawCompat.ini
};

// Those files in the folders where programs keep the machine's and the
// user's data; none where a folder is not named (empty).
RendererPlaces rendererPlacesIn(const std::string& machineData, const std::string& userData);

class GameRenderer {
public:
    // The renderer of the game whose folder is `gameFolder` (a full path),
    // as the game sees the folder: with the game's copies of its files where
    // it has them. nullopt where the folder holds no renderer: no ddraw.dll
    // that names DDrawCompat as its product, and none of its config files.
    // (A ddraw.dll that is no file at all, a folder say, is none.) As a save
    // reads (`readAs`), a ddraw.dll that decides it and cannot be read, once
    // any hold is waited out, throws UnreadableFile: the save must not go on
    // as if the game had no renderer. The folder, or the folder of the
    // game's copies, that is there and cannot be listed throws
    // UnlistableFolder, however it is read: its files are not known.
    static std::optional<GameRenderer> in(const std::string& gameFolder, FileSystem& files,
                                          const VirtualStore& store, const RendererPlaces& places, ReadAs readAs);

    // The files that a save of `size` changes, as the files are now, by the
    // path it would write (the game's copy where the game reads one), read
    // as allow() reads them; a file that cannot be read now is named too,
    // and one that is no file at all counts as not there.
    [[nodiscard]] std::vector<std::string> filesToChange(const TResolution& size);

    // Lets every process of the game's folder, as this account runs it, use
    // `size` under each of the renderer's readings (see RendererList.h), and
    // every size it could use when the save began: sizes are only added.
    // Every one: a renderer is found only where the folder, and the folder
    // of the game's copies, could be listed whole (see in()), so no process's
    // own file goes unseen. Each of the folder's files whose list lacks it
    // gets the size; the folder's DDrawCompat.ini, where it sets no list of
    // its own, gets one line with the list that a process would get
    // elsewhere and the size.
    //
    // First every file whose bytes decide what is written (the machine's and
    // the user's, and the folder's, through the game's copies where it has
    // them) is read through the save's waiting read. One that is no file at
    // all (a folder in its place) counts as not there, as the renderer skips
    // it; one that still cannot be read otherwise stops the save before
    // anything is written, as UnreadableFile. Then all or nothing: when a
    // file cannot be saved, those saved before get their old bytes back, and
    // the SettingsError is thrown on: UnreadableFile where the file could
    // not be read at its own save (anything but "not there", a folder in its
    // place included); SaveLeftovers where a file could not be put back, or
    // a temporary file could not be removed. Returns whether it wrote any
    // file.
    bool allow(const TResolution& size);

private:
    // One of the renderer's files in the game's folder: where it is and
    // whose it is, and, as last read for a save of a size, whether it could
    // be read, what a process had before it, and whether the save edits it.
    struct RendererFile {
        GameFile place;                 // and where the game keeps its copy
        std::string name;               // lower-cased, which tells whose file it is
        bool foldersOwn = false;        // the folder's DDrawCompat.ini
        FileContents read;              // as read, without its bytes once that is known
        renderer::BothReadings before;  // what a process that reads it had before it, where the size goes in
        bool edited = false;            // the save of the size changes its bytes

        // Whether a save changes it: it cannot be read, or its edit changes it.
        [[nodiscard]] bool changes() const { return read.failed() || edited; }
    };

    GameRenderer(FileSystem& files, std::vector<RendererFile> folderFiles, GameFile machineFile, GameFile userFile)
        : files_(&files),
          folderFiles_(std::move(folderFiles)),
          machineFile_(std::move(machineFile)),
          userFile_(std::move(userFile))
    {
    }

    // Reads each of the folder's files as `readAs` says, into its record,
    // with what comes before it and whether a save of `size` changes it. One
    // that is no file at all counts as not there. As a save reads, throws
    // UnreadableFile for the first file that cannot be read otherwise, the
    // machine's and the user's included; else such a file counts as empty.
    // The bytes are not kept: a save reads each file again as it
    // writes it, and a second copy of a long file would only cost memory.
    void readFor(const TResolution& size, ReadAs readAs);

    // What makes the file, holding `now`, allow `size`; nullopt when it
    // needs no change. Throws UnreadableFile for anything but a file read or
    // not there.
    [[nodiscard]] static std::optional<renderer::Splice> spliceAllowing(const RendererFile& file,
                                                                      const FileContents& now,
                                                                      const TResolution& size);

    // A file that a save has written: its bytes before, and what the save
    // changed in them.
    struct Done {
        GameFile::Saved saved;
        std::string before;
        renderer::Splice change;
    };
    // Puts back what a failed save had written, and throws what it failed
    // with, naming whatever it leaves behind, and `unreadable`, the file
    // that could not be read at its own save, where that was the failure.
    [[noreturn]] void undo(const std::vector<Done>& done, const SettingsError& failure,
                           std::vector<std::string> temporaries, const std::string& unreadable = {});

    FileSystem* files_;
    std::vector<RendererFile> folderFiles_;  // the folder's DDrawCompat.ini first, there or not
    GameFile machineFile_;                   // read before the folder's, never written
    GameFile userFile_;
};
