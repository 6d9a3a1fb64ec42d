#include "settings/GameRenderer.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "settings/AsciiText.h"
#include "settings/SettingsError.h"

namespace {

// The renderer's own config files in a game's folder, by their lower-cased
// names: DDrawCompat.ini, and DDrawCompat-NAME.ini and
// DDrawCompatOverlay-NAME.ini for the process NAME.
bool isRendererFile(const std::string& lower)
{
    const auto named = [&lower](std::string_view prefix) {
        return lower.size() > prefix.size() + 4 && lower.starts_with(prefix) && lower.ends_with(".ini");
    };
    return lower == "ddrawcompat.ini" || named("ddrawcompat-") || named("ddrawcompatoverlay-");
}

// What a process has from the files it reads before each of the folder's
// files, given by their lower-cased names and bytes, the folder's own first:
// before that one, the machine's and user's files (`outside`); before a
// process's file, the folder's; before an overlay's file, the process's
// file of the same name, or the folder's where there is none.
std::vector<renderer::BothReadings> readBefore(const std::vector<std::string>& names,
                                               const std::vector<std::string>& texts,
                                               const renderer::BothReadings& outside)
{
    constexpr std::string_view overlay = "ddrawcompatoverlay-";
    const std::string_view folderText = texts[0];
    const renderer::BothReadings afterFolder = renderer::allowedBy(std::span(&folderText, 1), outside);
    std::vector<renderer::BothReadings> before{outside};
    for (std::size_t index = 1; index < names.size(); ++index) {
        const std::string& name = names[index];
        const auto process = name.starts_with(overlay)
                                 ? std::find(names.begin(), names.end(), "ddrawcompat-" + name.substr(overlay.size()))
                                 : names.end();
        if (process == names.end()) {
            before.push_back(afterFolder);
        } else {
            const std::string_view processText = texts[static_cast<std::size_t>(process - names.begin())];
            before.push_back(renderer::allowedBy(std::span(&processText, 1), afterFolder));
        }
    }
    return before;
}

}  // namespace

std::optional<GameRenderer> GameRenderer::in(const std::string& gameFolder, FileSystem& files,
                                             const VirtualStore& store, const RendererPlaces& places)
{
    // The names as the game sees the folder: its own files and the game's
    // copies, merged.
    std::vector<std::string> names = files.fileNamesIn(gameFolder);
    if (const std::optional<std::string> copy = virtualStoreCopyOf(gameFolder + "\\x", store)) {
        const std::vector<std::string> copies = files.fileNamesIn(folderOf(*copy));
        names.insert(names.end(), copies.begin(), copies.end());
    }
    // The folder's DDrawCompat.ini first, there or not, as it is spelled.
    std::vector<std::string> found{"ddrawcompat.ini"};
    std::vector<GameFile> folderFiles;
    const auto add = [&](const std::string& name) {
        const std::string path = gameFolder + "\\" + name;
        folderFiles.emplace_back(path, virtualStoreCopyOf(path, store), files);
    };
    for (const std::string& name : names) {
        const std::string lower = ascii::lowered(name);
        if (lower == found[0] && folderFiles.empty()) {
            add(name);
        }
    }
    if (folderFiles.empty()) {
        add("DDrawCompat.ini");
    }
    for (const std::string& name : names) {
        const std::string lower = ascii::lowered(name);
        if (isRendererFile(lower) && std::find(found.begin(), found.end(), lower) == found.end()) {
            found.push_back(lower);
            add(name);
        }
    }
    const bool hasOwnFile = found.size() > 1 || files.isFile(folderFiles[0].path());
    if (!hasOwnFile && !files.productNameOf(gameFolder + "\\ddraw.dll").starts_with("DDrawCompat")) {
        return std::nullopt;
    }
    // What a process reads before the folder's files. The game reads the
    // machine's file through its own copy, if it has one.
    const GameFile machine(places.machineFile, virtualStoreCopyOf(places.machineFile, store), files);
    const std::array<std::string, 2> outside{machine.read().bytes, files.read(places.userFile).bytes};
    const std::array<std::string_view, 2> outsideTexts{outside[0], outside[1]};
    std::vector<std::string> texts(folderFiles.size());
    std::transform(folderFiles.begin(), folderFiles.end(), texts.begin(),
                   [](const GameFile& file) { return file.read().bytes; });
    std::vector<renderer::BothReadings> before = readBefore(found, texts, renderer::allowedBy(outsideTexts));
    return GameRenderer(files, std::move(folderFiles), std::move(before));
}

std::optional<std::string> GameRenderer::edited(std::size_t index, const FileContents& now,
                                                const TResolution& size) const
{
    if (now.status == FileContents::Status::Unreadable) {
        throw SettingsError(cannotWriteMessage(folderFiles_[index].path()));
    }
    // A process's own file without a list leaves its process to the
    // folder's file.
    if (index > 0 && !renderer::setsList(now.bytes)) {
        return std::nullopt;
    }
    return renderer::withSizeAllowed(now.bytes, before_[index], size);
}

std::vector<std::string> GameRenderer::filesToChange(const TResolution& size) const
{
    std::vector<std::string> paths;
    for (std::size_t index = 0; index < folderFiles_.size(); ++index) {
        const FileContents now = folderFiles_[index].read();
        if (now.status == FileContents::Status::Unreadable || edited(index, now, size)) {
            paths.push_back(folderFiles_[index].path());
        }
    }
    return paths;
}

void GameRenderer::allow(const TResolution& size)
{
    std::vector<Done> done;
    try {
        for (std::size_t index = 0; index < folderFiles_.size(); ++index) {
            if (const FileContents now = folderFiles_[index].read();
                now.status != FileContents::Status::Unreadable && !edited(index, now, size)) {
                continue;  // lists the size already: not written at all, read-only or not
            }
            std::string before;
            std::string after;
            // Made from what the file holds at the moment of the save: a
            // process file that has gone meanwhile needs nothing, and is
            // not made anew.
            const std::optional<GameFile::Saved> saved =
                folderFiles_[index].edit([&](const FileContents& now) -> std::optional<std::string> {
                    std::optional<std::string> bytes = edited(index, now, size);
                    if (bytes) {
                        before = now.bytes;
                        after = *bytes;
                    }
                    return bytes;
                });
            if (saved) {
                done.push_back({*saved, std::move(before), std::move(after)});
            }
        }
    } catch (const TemporaryFileLeft& failure) {
        undo(done, failure, failure.temporaries());
    } catch (const SettingsError& failure) {
        undo(done, failure, {});
    }
}

void GameRenderer::undo(const std::vector<Done>& done, const SettingsError& failure,
                        std::vector<std::string> temporaries)
{
    // Each file saved before as it was, unless another program has written
    // it since (or removed it). At once: a hold that made the save fail is
    // not waited out a second time. A file that cannot even be read now is
    // one that could not be put back.
    files_->stopWaiting();
    std::vector<std::string> notRestored;
    for (auto step = done.rbegin(); step != done.rend(); ++step) {
        try {
            if (step->saved.created) {
                const FileContents now = files_->read(step->saved.path);
                if (now.status == FileContents::Status::Unreadable ||
                    (now.status == FileContents::Status::Read && now.bytes == step->after &&
                     !files_->remove(step->saved.path))) {
                    notRestored.push_back(step->saved.path);
                }
            } else {
                files_->edit(step->saved.path, [&](const FileContents& now) -> std::optional<std::string> {
                    if (now.status == FileContents::Status::Unreadable) {
                        throw SettingsError(cannotWriteMessage(step->saved.path));
                    }
                    if (now.status == FileContents::Status::Read && now.bytes == step->after) {
                        return step->before;
                    }
                    return std::nullopt;
                });
            }
        } catch (const TemporaryFileLeft& left) {
            notRestored.push_back(step->saved.path);
            temporaries.push_back(left.temporary());
        } catch (const SettingsError&) {
            notRestored.push_back(step->saved.path);
        }
    }
    if (notRestored.empty() && temporaries.empty()) {
        throw SettingsError(failure.what());
    }
    throw SaveLeftovers(failure.what(), std::move(notRestored), std::move(temporaries));
}
