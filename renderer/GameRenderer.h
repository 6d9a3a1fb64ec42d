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

// What a save of one size does with the renderer's files, as they were read
// for it (see GameRenderer::plan): a value, which nothing changes once made.
// It holds no file's bytes: each file is let go of as soon as what the save
// does with it is known, and the save reads each file again as it writes it.
struct RendererPlan {
    // One of the renderer's files in the game's folder, as read for the plan.
    struct File {
        GameFile place;                 // and where the game keeps its copy
        bool foldersOwn = false;        // the folder's DDrawCompat.ini
        bool unreadable = false;        // held by another program as the tip read it (a save waits it out)
        bool edited = false;            // the save of the size changes its bytes, as they were read
        // What a process that reads it had before it, where the size goes
        // in: shared with the other files that follow the same ones, never
        // copied for each. None where the save leaves the file alone, nor,
        // in a plan of the tip's, where the file's own lines decide.
        renderer::BothReadings before;

        // Whether a save changes it: it is held now, or its edit changes it.
        [[nodiscard]] bool changes() const { return unreadable || edited; }
    };

    TResolution size;
    ReadAs readAs = ReadAs::Now;  // as the renderer that made it reads
    std::vector<File> files;      // the folder's DDrawCompat.ini first, there or not

    // The files that a save of the size changes, by the path it would write
    // (the game's copy where the game reads one); a file that could not be
    // read is named too, and one that is no file at all counts as not there.
    [[nodiscard]] std::vector<std::string> filesToChange() const;
};

class GameRenderer {
public:
    // The renderer of the game whose folder is `gameFolder` (a full path),
    // as the game sees the folder: with the game's copies of its files where
    // it has them. nullopt where the folder holds no renderer: no ddraw.dll
    // that names DDrawCompat as its product, and none of its config files.
    // (A ddraw.dll that is no file at all, a folder say, is none.) Every read
    // of the renderer found, here and in its plans, is made as `readAs` says:
    // at once, as the tip reads, or as a save reads, waiting out a hold. A
    // ddraw.dll that decides it and cannot be read (as a save reads, once any
    // hold is waited out) throws UnreadableFile: the save must not go on as
    // if the game had no renderer, and the tip says so. Where the folder, or
    // the folder of the game's copies, is there and cannot be listed, its
    // DDrawCompat.ini and ddraw.dll are looked for by name: where they show
    // no renderer, there is none; where they show one, or another of its
    // files was listed, it throws UnlistableFolder, however it is read: a
    // process's own file may lie unseen in the folder.
    static std::optional<GameRenderer> in(const std::string& gameFolder, FileSystem& files,
                                          const VirtualStore& store, const RendererPlaces& places, ReadAs readAs);

    // Reads the renderer's files as they are now, for a save of `size`, and
    // says what the save does: for each of the folder's files, whether it
    // changes, and what a process has before it, from which the save makes
    // its new bytes. Every file whose bytes decide that is read: the
    // machine's and the user's, and the folder's, through the game's copies
    // where it has them. One that is no file at all (a folder in its place)
    // counts as not there, as the renderer skips it; but where the save
    // would make the folder's own file there, it throws UnreadableFile, as
    // the save would stop at it. One that another program holds now, as the
    // tip reads, counts as empty, and a file of the folder is named among
    // those that change: a save waits the hold out. Any other that cannot be
    // read (and a held one, as a save reads) throws UnreadableFile, which
    // stops a save before anything is written (the machine's and the user's
    // included).
    [[nodiscard]] RendererPlan plan(const TResolution& size) const;

    // Carries out a plan made as a save reads (a plan of the tip's throws
    // SettingsError, and nothing is written): lets every process of the
    // game's folder, as this account runs it, use the plan's size under each
    // of the renderer's readings (see RendererList.h), and every size it
    // could use when the save began: sizes are only added. Every one: a
    // renderer is found only where the folder, and the folder of the game's
    // copies, could be listed whole (see in()), so no process's own file goes
    // unseen. Each of the folder's files whose list lacks it gets the size;
    // the folder's DDrawCompat.ini, where it sets no list of its own, gets
    // one line with the list that a process would get elsewhere and the
    // size.
    //
    // Each file the plan changes is edited from what it holds at the moment
    // of its save, after what the plan found before it: a file written since
    // the plan was made is edited again, and one that has gone meanwhile is
    // not made anew. All or nothing: when a file cannot be saved, those
    // saved before get their old bytes back, and the SettingsError is thrown
    // on (any other failure, memory running out say, as a SettingsError):
    // UnreadableFile where the file could not be read at its own save
    // (anything but "not there", a folder in its place included);
    // SaveLeftovers where a file could not be put back, or a temporary file
    // could not be removed. Returns whether it wrote any file.
    bool allow(const RendererPlan& plan) const;

private:
    GameRenderer(FileSystem& files, ReadAs readAs, std::vector<RendererPlan::File> folderFiles,
                 std::vector<std::string> lowerNames, GameFile machineFile, GameFile userFile)
        : files_(&files),
          readAs_(readAs),
          folderFiles_(std::move(folderFiles)),
          lowerNames_(std::move(lowerNames)),
          machineFile_(std::move(machineFile)),
          userFile_(std::move(userFile))
    {
    }

    // What makes the file, holding `now`, allow `size`; nullopt when it
    // needs no change. Throws UnreadableFile for anything but a file read or
    // not there.
    [[nodiscard]] static std::optional<renderer::Splice> spliceForSave(const RendererPlan::File& file,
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
    [[noreturn]] void undo(const std::vector<Done>& done, const std::exception& failure,
                           std::vector<std::string> temporaries, const std::string& unreadable = {}) const;

    FileSystem* files_;
    ReadAs readAs_;                          // how every file is read, the library in in() included
    // The folder's files as each plan starts from them, where they are and
    // nothing read yet: the folder's DDrawCompat.ini first, there or not.
    std::vector<RendererPlan::File> folderFiles_;
    std::vector<std::string> lowerNames_;    // theirs, lower-cased, which tells whose file each is
    GameFile machineFile_;                   // read before the folder's, never written
    GameFile userFile_;
};
