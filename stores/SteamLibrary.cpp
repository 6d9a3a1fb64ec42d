#include "stores/SteamLibrary.h"

#include <algorithm>
#include <utility>

#include "files/AsciiText.h"
#include "files/Paths.h"
#include "stores/KeyValues.h"
#include "stores/OutsidePaths.h"

namespace steam {

namespace {

bool isNumber(std::string_view key)
{
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The file's text; nullopt when it is missing, unreadable or too large to
// be Steam's. Never more than one byte past the most is read: a huge file
// costs no more than one of Steam's.
std::optional<std::string> readSmallFile(const FileSystem& files, const std::string& path)
{
    FileContents file = files.readPart(path, 0, MostFileBytes + 1);
    if (file.status != FileContents::Status::Read || file.bytes.size() > MostFileBytes) {
        return std::nullopt;
    }
    return std::move(file.bytes);
}

// What is done with each library of a list as it is read: true to be
// offered the next one, false to have the rest of the list only checked.
class LibraryOffer {
public:
    LibraryOffer() = default;
    LibraryOffer(const LibraryOffer&) = delete;
    LibraryOffer& operator=(const LibraryOffer&) = delete;
    LibraryOffer(LibraryOffer&&) = delete;
    LibraryOffer& operator=(LibraryOffer&&) = delete;
    virtual ~LibraryOffer() = default;
    virtual bool take(std::string path) = 0;
};

// The libraries of the first "libraryfolders" block at the top, offered as
// the list is read, without the whole list being kept: a 1 MB list names
// tens of thousands. In the block, a key that is a number names a library:
// its text, or the first "path" text in its own block. Only drive paths are
// offered.
class LibraryListReader : public keyvalues::Visitor {
public:
    explicit LibraryListReader(LibraryOffer& offer) : offer_(offer) {}

    // Keys that are no number (TimeNextStatsReport, ContentStatsID and the
    // like) name no library.
    void text(std::string key, std::string value) override
    {
        if (depth_ == 1 && inList_ && isNumber(key)) {
            offerDrivePath(std::move(value));
        } else if (depth_ == 2 && inEntry_ && !entryHasPath_ && ascii::sameName(key, "path")) {
            entryHasPath_ = true;
            offerDrivePath(std::move(value));
        }
    }

    void open(std::string key) override
    {
        if (depth_ == 0 && !listSeen_ && ascii::sameName(key, "libraryfolders")) {
            listSeen_ = inList_ = true;
        } else if (depth_ == 1 && inList_ && isNumber(key)) {
            inEntry_ = true;
            entryHasPath_ = false;
        }
        ++depth_;
    }

    void close() override
    {
        --depth_;
        if (depth_ == 0) {
            inList_ = false;
        } else if (depth_ == 1) {
            inEntry_ = false;
        }
    }

private:
    void offerDrivePath(std::string path)
    {
        if (wanted_ && outside::isDrivePath(path)) {
            wanted_ = offer_.take(std::move(path));
        }
    }

    LibraryOffer& offer_;
    bool wanted_ = true;         // until the offer takes no more
    int depth_ = 0;              // blocks open
    bool listSeen_ = false;      // the first "libraryfolders" block, the one read
    bool inList_ = false;
    bool inEntry_ = false;       // a library's own block
    bool entryHasPath_ = false;  // its first "path" text came
};

// Offers the list's libraries, in its order; whether the list is whole,
// well-formed text. Where it is not, none of the libraries offered counts.
bool readLibraryList(std::string_view list, LibraryOffer& offer)
{
    LibraryListReader reader(offer);
    return keyvalues::visit(list, reader);
}

// Every library, as written.
class AllLibraries : public LibraryOffer {
public:
    std::vector<std::string> paths;
    bool take(std::string path) override
    {
        paths.push_back(std::move(path));
        return true;
    }
};

// Steam's folder first, then each library once, until there are the most.
class DistinctLibraries : public LibraryOffer {
public:
    std::vector<std::string> found;

    explicit DistinctLibraries(std::string steamFolder)
        : found{std::move(steamFolder)}, known_{ascii::lowered(found.front())}
    {
    }

    bool take(std::string path) override
    {
        path = paths::normalFolder(std::move(path));
        std::string key = ascii::lowered(path);
        const auto at = std::lower_bound(known_.begin(), known_.end(), key);
        if (at == known_.end() || *at != key) {
            known_.insert(at, std::move(key));
            found.push_back(std::move(path));
        }
        return found.size() < MostLibraries;
    }

private:
    // The folders found, in lower case and in order: another spelling of
    // one is known in a few comparisons, however long the list.
    std::vector<std::string> known_;
};

}  // namespace

std::vector<std::string> libraryFoldersIn(std::string_view list)
{
    AllLibraries all;
    return readLibraryList(list, all) ? std::move(all.paths) : std::vector<std::string>{};
}

std::optional<std::string> installFolderIn(std::string_view manifest)
{
    const std::optional<std::vector<keyvalues::Node>> root = keyvalues::parse(manifest);
    const keyvalues::Node* state = root ? keyvalues::blockOf(*root, "AppState") : nullptr;
    if (state == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> folder = keyvalues::textOf(state->children, "installdir");
    if (!folder || !outside::isPlainName(*folder)) {
        return std::nullopt;
    }
    return folder;
}

std::optional<std::string> steamFolder(const Registry& registry)
{
    using Hive = outside::RegistryValue::Hive;
    if (std::optional<std::string> user = outside::folderNamedBy(registry, {Hive::User, UserKey, UserPathName})) {
        return user;
    }
    return outside::folderNamedBy(registry, {Hive::Machine, MachineKey, MachinePathName, MachineView::Bits32});
}

std::vector<std::string> libraries(const std::string& steamFolder, const FileSystem& files)
{
    DistinctLibraries distinct(paths::normalFolder(steamFolder));
    const std::optional<std::string> list = readSmallFile(files, paths::joined(distinct.found.front(), LibraryList));
    if (list && !readLibraryList(*list, distinct)) {
        distinct.found.resize(1);  // a list cut short or junk names no library
    }
    return std::move(distinct.found);
}

std::string gameFolderIn(const std::string& library, const FileSystem& files)
{
    const std::optional<std::string> manifest = readSmallFile(files, paths::joined(library, GameManifest));
    const std::optional<std::string> named = manifest ? installFolderIn(*manifest) : std::nullopt;
    return paths::joined(paths::joined(library, GamesFolder), named.value_or(DefaultGameFolder));
}

}  // namespace steam
