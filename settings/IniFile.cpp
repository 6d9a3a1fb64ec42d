#include "settings/IniFile.h"

#include <algorithm>
#include <vector>

#include "settings/ProfileInteger.h"
#include "settings/ProfileText.h"
#include "settings/SettingsError.h"
#include "settings/VirtualStore.h"

const std::string& TIniFile::path() const
{
    return virtualCopy_ && files_.isFile(*virtualCopy_) ? *virtualCopy_ : path_;
}

std::int32_t TIniFile::readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const
{
    const FileContents file = files_.read(path());
    if (file.status != FileContents::Status::Read) {
        return fallback;
    }
    return profileIntegerOr(profile::readString(file.bytes, section, key), fallback);
}

void TIniFile::writeIntegers(std::string_view section, std::span<const IntegerEntry> entries)
{
    std::vector<std::string> texts(entries.size());
    std::transform(entries.begin(), entries.end(), texts.begin(),
                   [](const IntegerEntry& entry) { return std::to_string(entry.value); });
    std::vector<profile::KeyValue> values(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        values[i] = {entries[i].key, texts[i]};
    }
    // The values set in what a file holds at the moment of the save. Only a
    // file that is really gone may be started afresh; one that cannot be
    // read must not be overwritten with what little we know of it.
    const auto withValues = [&](const FileContents& now, const std::string& file) {
        if (now.status == FileContents::Status::Unreadable) {
            throw SettingsError(cannotWriteMessage(file));
        }
        return profile::withValues(now.bytes, section, values);
    };
    const std::string target = path();
    try {
        files_.edit(target, [&](const FileContents& now) { return withValues(now, target); });
    } catch (const AccessDenied&) {
        if (!virtualCopy_ || target == *virtualCopy_) {
            throw;
        }
        // The whole original with the new values, where the game will look,
        // with the original's attributes (a hidden file stays hidden). Should
        // the game have made its copy meanwhile, that copy is what it reads.
        const std::string& copy = *virtualCopy_;
        files_.createFolders(folderOf(copy));
        files_.edit(
            copy,
            [&](const FileContents& now) {
                return now.status == FileContents::Status::Missing ? withValues(files_.read(target), target)
                                                                   : withValues(now, copy);
            },
            target);
    }
}
