#include "save/SizeSave.h"

#include <array>
#include <optional>
#include <string>

#include "files/Paths.h"
#include "files/SettingsError.h"
#include "renderer/GameRenderer.h"

namespace {

// The renderer of the game's folder, and what a save of the size does with
// its files; nullopt where the folder holds no renderer. The one plan that
// both a save and its preview make: they differ only in how they read.
struct RendererSave {
    GameRenderer renderer;
    RendererPlan plan;  // cppcheck-suppress unusedStructMember ; read by both callers
};

std::optional<RendererSave> planRenderer(const TIniFile& file, const TResolution& size, const SavePorts& ports,
                                         ReadAs readAs)
{
    // The folder of the game's own file, wherever the game keeps its copy.
    const std::string folder = paths::folderOf(ports.files.fullPath(file.originalPath()));
    std::optional<GameRenderer> renderer =
        GameRenderer::in(folder, ports.files, ports.store, ports.rendererPlaces, readAs);
    if (!renderer) {
        return std::nullopt;
    }
    RendererPlan plan = renderer->plan(size);
    return RendererSave{std::move(*renderer), std::move(plan)};
}

// A file that could not be read: a folder where it must be, as what stands
// there now shows, or a file.
SaveStop unreadableStop(const FileSystem& files, const std::string& path)
{
    return files.read(path).status == FileContents::Status::NotAFile ? SaveStop::FolderInFilesPlace
                                                                       : SaveStop::FileUnreadable;
}

}  // namespace

SaveResult saveSize(TIniFile& file, const TResolution& size, const SavePorts& ports)
{
    FileSystem& files = ports.files;
    // One wait for other programs' holds, for all the files together.
    files.beginSave();
    SaveResult result;
    std::string unreadable;  // the file that stopped it, where one could not be read
    bool rendererSaved = false;
    try {
        if (ports.elevated() && !ports.followNoJunctionsOfStandardUsers()) {
            result.stop = SaveStop::JunctionsUnguarded;
            return result;
        }
        // Every file that decides what is written is read before any is
        // written. The renderer's first: should it refuse, SUN.INI keeps the
        // size the game can start in.
        file.checkReadable();
        if (const std::optional<RendererSave> renderer = planRenderer(file, size, ports, ReadAs::InSave)) {
            rendererSaved = renderer->renderer.allow(renderer->plan);
        }
        // Both values in one save: a failure leaves the file as it was,
        // never a width without its height.
        const std::array<IntegerEntry, 2> entries{{{"ScreenWidth", size.Width}, {"ScreenHeight", size.Height}}};
        file.writeIntegers("Video", entries);
        return result;
    } catch (const UnreadableFile& error) {
        unreadable = error.path();
        result.othersStay = rendererSaved;  // the renderer's files, at SUN.INI's own save
    } catch (const UnlistableFolder& error) {
        result.stop = SaveStop::FolderUnlistable;
        result.at = files.fullPath(error.path());
        return result;
    } catch (const SaveLeftovers& error) {
        result.stop = SaveStop::LeftBehind;
        for (const std::string& path : error.notRestored()) {
            result.notRestored.push_back(files.fullPath(path));
        }
        result.temporaries = error.temporaries();
        result.othersStay = !result.notRestored.empty();
        unreadable = error.unreadable();
    } catch (...) {
        result.stop = SaveStop::Failed;
        return result;
    }
    if (!unreadable.empty()) {
        // Asked once the save is over: what stands there now is what the
        // player will find.
        result.stop = unreadableStop(files, unreadable);
        result.at = files.fullPath(unreadable);
    }
    return result;
}

SavePreview previewSave(const TIniFile& file, const TResolution& size, const SavePorts& ports)
{
    const FileSystem& files = ports.files;
    SavePreview preview;
    preview.target = files.fullPath(file.path());
    if (const std::optional<std::string>& copy = file.virtualCopy()) {
        preview.copy = *copy;
        preview.targetIsCopy = file.path() == *copy;
    }
    try {
        if (const std::optional<RendererSave> renderer = planRenderer(file, size, ports, ReadAs::Now)) {
            for (const std::string& path : renderer->plan.filesToChange()) {
                preview.rendererFiles.push_back(files.fullPath(path));
            }
        }
    } catch (const UnlistableFolder& error) {
        preview.stop = SaveStop::FolderUnlistable;
        preview.at = files.fullPath(error.path());
    } catch (const UnreadableFile& error) {
        preview.stop = unreadableStop(files, error.path());
        preview.at = files.fullPath(error.path());
    }
    return preview;
}
