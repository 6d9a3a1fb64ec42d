#include "files/GameFile.h"

#include "files/Paths.h"
#include "files/SettingsError.h"
#include "files/VirtualStore.h"

const std::string& GameFile::path() const
{
    return virtualCopy_ && files_->isFile(*virtualCopy_) ? *virtualCopy_ : path_;
}

std::optional<GameFile::Saved> GameFile::edit(const Edit& edit) const
{
    const std::string target = path();
    bool created = false;
    try {
        const bool written = files_->edit(target, [&](const FileContents& now) {
            created = now.status == FileContents::Status::Missing;
            return edit(now);
        });
        return written ? std::optional<Saved>(Saved{target, created}) : std::nullopt;
    } catch (const AccessDenied&) {
        if (!virtualCopy_ || target == *virtualCopy_) {
            throw;
        }
    }
    // The whole original, edited, where the game will look, with the
    // original's attributes (a hidden file stays hidden). Should the game
    // have made its copy meanwhile, that copy is what it reads.
    const std::string& copy = *virtualCopy_;
    files_->createFolders(paths::folderOf(copy));
    const bool written = files_->edit(
        copy,
        [&](const FileContents& now) {
            created = now.status == FileContents::Status::Missing;
            return edit(created ? files_->readInSave(target) : now);
        },
        target);
    return written ? std::optional<Saved>(Saved{copy, created}) : std::nullopt;
}
