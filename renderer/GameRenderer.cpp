#include "renderer/GameRenderer.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <span>
#include <string_view>

#include "files/AsciiText.h"
#include "files/Paths.h"
#include "files/SettingsError.h"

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

// Whether a save's size goes into the file: the folder's own, or one of a
// process's that sets a list. One without a list leaves its process to the
// folder's file.
bool takesSize(bool foldersOwn, std::string_view bytes) { return foldersOwn || renderer::setsList(bytes); }

// What a process has after some of its files, as the files after them
// follow it, and whether it lists a plan's size.
struct Followed {
    renderer::BothReadings lists;
    renderer::ListedBefore listed;
};

// What a process has after `text`, which follows `earlier`. The lists it
// shares with `earlier` are not searched again for the size: each list is
// searched once, however many files follow it.
Followed after(std::string_view text, const Followed& earlier, const TResolution& size)
{
    Followed next{renderer::allowedBy(std::span(&text, 1), earlier.lists), {}};
    const auto listed = [&size](const auto& list, const auto& earlierList, bool earlierListed) {
        return list == earlierList ? earlierListed : list->listsExplicitly(size);
    };
    next.listed = {listed(next.lists.upTo0_5, earlier.lists.upTo0_5, earlier.listed.upTo0_5),
                   listed(next.lists.from0_6, earlier.lists.from0_6, earlier.listed.from0_6)};
    return next;
}

// The files in the order of their lower-cased names, in which an overlay's
// process file is found by a binary search, not by a look at every name.
class FilesByName {
public:
    explicit FilesByName(const std::vector<std::string>& names) : names_(&names), order_(names.size())
    {
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        const auto inOrder = [this](std::size_t one, std::size_t other) { return (*names_)[one] < (*names_)[other]; };
        // A heap sort, as for the sizes (RendererList.cpp): less code than std::sort's.
        std::make_heap(order_.begin(), order_.end(), inOrder);
        std::sort_heap(order_.begin(), order_.end(), inOrder);
    }

    [[nodiscard]] std::optional<std::size_t> find(const std::string& name) const
    {
        const auto at = std::lower_bound(order_.begin(), order_.end(), name,
                                         [this](std::size_t file, const std::string& sought) {
                                             return (*names_)[file] < sought;
                                         });
        return at != order_.end() && (*names_)[*at] == name ? std::optional<std::size_t>(*at) : std::nullopt;
    }

private:
    const std::vector<std::string>* names_;
    std::vector<std::size_t> order_;
};

}  // namespace

RendererPlaces rendererPlacesIn(const std::string& machineData, const std::string& userData)
{
    const auto place = [](const std::string& folder) {
        return folder.empty() ? std::string() : paths::joined(folder, "DDrawCompat\\DDrawCompat.ini");
    };
    return {place(machineData), place(userData)};
}

std::optional<GameRenderer> GameRenderer::in(const std::string& gameFolder, FileSystem& files,
                                             const VirtualStore& store, const RendererPlaces& places, ReadAs readAs)
{
    // The names as the game sees the folder: its own files and the game's
    // copies, merged. A folder that cannot be listed is never taken for an
    // empty one where the renderer is there: a process's own file in it
    // would go without the size.
    std::optional<std::string> unlisted;
    const auto namesIn = [&files, &unlisted](const std::string& folder) {
        std::optional<std::vector<std::string>> listed = files.fileNamesIn(folder);
        if (!listed) {
            unlisted = unlisted.value_or(folder);
            return std::vector<std::string>();
        }
        return std::move(*listed);
    };
    std::vector<std::string> names = namesIn(gameFolder);
    if (const std::optional<std::string> copy = virtualStoreCopyOf(paths::joined(gameFolder, "x"), store)) {
        const std::vector<std::string> copies = namesIn(paths::folderOf(*copy));
        names.insert(names.end(), copies.begin(), copies.end());
    }
    std::vector<RendererPlan::File> folderFiles;
    std::vector<std::string> lowerNames;
    const auto add = [&](const std::string& name, std::string lower) {
        const std::string path = paths::joined(gameFolder, name);
        folderFiles.push_back(
            {GameFile(path, virtualStoreCopyOf(path, store), files), folderFiles.empty(), {}, {}, {}});
        lowerNames.push_back(std::move(lower));
    };
    const auto known = [&lowerNames](const std::string& lower) {
        return std::find(lowerNames.begin(), lowerNames.end(), lower) != lowerNames.end();
    };
    // The folder's DDrawCompat.ini first, there or not, as it is spelled.
    const std::string folderFileName = "ddrawcompat.ini";
    const auto spelled = std::find_if(names.begin(), names.end(),
                                      [&](const std::string& name) { return ascii::lowered(name) == folderFileName; });
    add(spelled != names.end() ? *spelled : "DDrawCompat.ini", folderFileName);
    for (const std::string& name : names) {
        if (std::string lower = ascii::lowered(name); isRendererFile(lower) && !known(lower)) {
            add(name, std::move(lower));
        }
    }
    // Where a folder could not be listed, its DDrawCompat.ini and ddraw.dll
    // are looked for by name: without them, no renderer is there to be
    // given the size, and the save goes on without it.
    const bool hasOwnFile = folderFiles.size() > 1 || files.isFile(folderFiles[0].place.path());
    if (!hasOwnFile) {
        const std::string library = paths::joined(gameFolder, "ddraw.dll");
        const std::optional<std::string> product = productNameOf(files, library, readAs);
        if (!product) {
            // Whether the folder has a renderer is not known. Where the
            // folder could not be listed either, that is the cause: Wine,
            // for one, lists a folder to find a name that is not there.
            if (unlisted) {
                throw UnlistableFolder(*unlisted);
            }
            throw UnreadableFile(library);
        }
        if (!product->starts_with("DDrawCompat")) {
            return std::nullopt;
        }
    }
    if (unlisted) {
        throw UnlistableFolder(*unlisted);
    }
    // The game reads the machine's file through its own copy, if it has one.
    return GameRenderer(files, readAs, std::move(folderFiles), std::move(lowerNames),
                        GameFile(places.machineFile, virtualStoreCopyOf(places.machineFile, store), files),
                        GameFile(places.userFile, std::nullopt, files));
}

RendererPlan GameRenderer::plan(const TResolution& size) const
{
    const auto readOne = [this](const GameFile& file, bool* noFile = nullptr) {
        // As a save reads, a hold is waited out, though the renderer would
        // skip a held file too: the hold is brief, and the renderer reads the
        // file when the game starts, by when it has ended.
        FileContents contents = readAs_ == ReadAs::Now ? file.read() : file.readInSave();
        // No file at all (a folder in its place): the renderer finds none to
        // open and reads on, in every game, elevated or not, so it counts as
        // not there.
        if (contents.status == FileContents::Status::NotAFile) {
            if (noFile != nullptr) {
                *noFile = true;
            }
            return FileContents{};
        }
        // Any other failure stops the save. A file this account may not read,
        // a game run as administrator may still read, and a line the save
        // adds must never drop its sizes. As the tip reads, a hold now is
        // one that a save waits out.
        if (contents.failed() && (readAs_ == ReadAs::InSave || contents.status != FileContents::Status::Held)) {
            throw UnreadableFile(file.path());
        }
        return contents;
    };
    // What a process has before the folder's files: the machine's file,
    // then the user's.
    const std::array<FileContents, 2> outside{readOne(machineFile_), readOne(userFile_)};
    const std::array<std::string_view, 2> outsideTexts{outside[0].bytes, outside[1].bytes};
    // The folder's files as read, beside the plan's records of them, until
    // each one's edit is known: the plan keeps no bytes.
    RendererPlan plan{size, readAs_, folderFiles_};
    std::vector<std::string> read(plan.files.size());
    bool folderInFoldersFilePlace = false;
    for (std::size_t at = 0; at < plan.files.size(); ++at) {
        FileContents contents = readOne(plan.files[at].place, at == 0 ? &folderInFoldersFilePlace : nullptr);
        read[at] = std::move(contents.bytes);
        plan.files[at].unreadable = contents.failed();
    }
    // Before the folder's own file, the outside ones; before a process's
    // file, the folder's; before an overlay's file, the process's file of
    // the same name, or the folder's where there is none. Each list is read,
    // and searched for the size, once, and shared by all the files that
    // follow it: however many there are, a long list costs its length once.
    const renderer::BothReadings outsideLists = renderer::allowedBy(outsideTexts);
    const Followed outsideFollowed{
        outsideLists, {outsideLists.upTo0_5->listsExplicitly(size), outsideLists.from0_6->listsExplicitly(size)}};
    std::vector<renderer::ListedBefore> listed(plan.files.size());
    plan.files[0].before = outsideLists;
    listed[0] = outsideFollowed.listed;
    // Read into lists only where a file after it takes the size; in a plan
    // of the tip's, which is never carried out, only where it decides
    // whether the file changes.
    std::optional<Followed> afterFolder;
    std::optional<FilesByName> byName;
    constexpr std::string_view overlay = "ddrawcompatoverlay-";
    for (std::size_t at = 1; at < plan.files.size(); ++at) {
        if (!takesSize(false, read[at])) {
            continue;  // the save leaves it alone, whatever came before it
        }
        if (readAs_ == ReadAs::Now && renderer::setsListUnderBoth(read[at])) {
            continue;  // its own lines decide
        }
        if (!afterFolder) {
            afterFolder = after(read[0], outsideFollowed, size);
            byName.emplace(lowerNames_);
        }
        const std::string& name = lowerNames_[at];
        const std::optional<std::size_t> process =
            name.starts_with(overlay) ? byName->find("ddrawcompat-" + name.substr(overlay.size())) : std::nullopt;
        const Followed lists = process ? after(read[*process], *afterFolder, size) : *afterFolder;
        plan.files[at].before = lists.lists;
        listed[at] = lists.listed;
    }
    // What the save does with each; the bytes read go when the plan is made.
    for (std::size_t at = 0; at < plan.files.size(); ++at) {
        RendererPlan::File& file = plan.files[at];
        file.edited = !file.unreadable && takesSize(file.foldersOwn, read[at]) &&
                      !renderer::allowsUnderBoth(read[at], listed[at], size);
    }
    // The folder's own file must be made, and a folder stands in its place:
    // the save stops there, replacing nothing, and the tip says so.
    if (folderInFoldersFilePlace && plan.files[0].edited) {
        throw UnreadableFile(plan.files[0].place.path());
    }
    return plan;
}

std::vector<std::string> RendererPlan::filesToChange() const
{
    std::vector<std::string> paths;
    for (const File& file : files) {
        if (file.changes()) {
            paths.push_back(file.place.path());
        }
    }
    return paths;
}

std::optional<renderer::Splice> GameRenderer::spliceForSave(const RendererPlan::File& file, const FileContents& now,
                                                             const TResolution& size)
{
    if (now.failed()) {
        throw UnreadableFile(file.place.path());  // only "not there" is taken for empty
    }
    if (!takesSize(file.foldersOwn, now.bytes)) {
        return std::nullopt;
    }
    return renderer::spliceAllowing(now.bytes, file.before, size);
}

bool GameRenderer::allow(const RendererPlan& plan) const
{
    // A plan of the tip's took a file it could not read for an empty one: a
    // line made from it could drop sizes a process has.
    if (plan.readAs != ReadAs::InSave) {
        throw SettingsError("the renderer's files were not read as a save reads them");
    }
    // Nothing that could fail comes after the last file saved: it needs no
    // record to be put back from, and its old bytes are not copied.
    const auto last = std::find_if(plan.files.rbegin(), plan.files.rend(),
                                   [](const RendererPlan::File& file) { return file.changes(); });
    std::vector<Done> done;
    bool wrote = false;
    try {
        for (const RendererPlan::File& file : plan.files) {
            if (!file.changes()) {
                continue;  // lists the size already: not written at all, read-only or not
            }
            const bool recorded = &file != &*last;
            std::string before;
            std::optional<renderer::Splice> change;
            // Made from what the file holds at the moment of the save: a
            // process file that has gone meanwhile needs nothing, and is
            // not made anew.
            const std::optional<GameFile::Saved> saved =
                file.place.edit([&](const FileContents& now) -> std::optional<std::string> {
                    change = spliceForSave(file, now, plan.size);
                    if (!change) {
                        return std::nullopt;
                    }
                    if (recorded) {
                        before = now.bytes;
                    }
                    return change->appliedTo(now.bytes);
                });
            wrote = wrote || saved.has_value();
            if (saved && recorded) {
                done.push_back({*saved, std::move(before), std::move(*change)});
            }
        }
    } catch (const TemporaryFileLeft& failure) {
        undo(done, failure, failure.temporaries());
    } catch (const UnreadableFile& failure) {
        undo(done, failure, {}, failure.path());
    } catch (const std::exception& failure) {
        // A file that could not be saved, or memory that ran out, say: what
        // was saved goes back all the same.
        undo(done, failure, {});
    }
    return wrote;
}

void GameRenderer::undo(const std::vector<Done>& done, const std::exception& failure,
                        std::vector<std::string> temporaries, const std::string& unreadable) const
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
                if (now.failed() ||
                    (now.status == FileContents::Status::Read && step->change.turns(step->before, now.bytes) &&
                     !files_->remove(step->saved.path))) {
                    notRestored.push_back(step->saved.path);
                }
            } else {
                files_->edit(step->saved.path, [&](const FileContents& now) -> std::optional<std::string> {
                    if (now.failed()) {
                        throw UnreadableFile(step->saved.path);
                    }
                    if (now.status == FileContents::Status::Read && step->change.turns(step->before, now.bytes)) {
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
        if (!unreadable.empty()) {
            throw UnreadableFile(unreadable);
        }
        throw SettingsError(failure.what());
    }
    throw SaveLeftovers(failure.what(), std::move(notRestored), std::move(temporaries), unreadable);
}
