#include "settings/IniFile.h"

#include <algorithm>
#include <vector>

#include "files/SettingsError.h"
#include "settings/ProfileInteger.h"
#include "settings/ProfileText.h"

std::int32_t TIniFile::readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const
{
    const FileContents file = file_.read();
    if (file.status != FileContents::Status::Read) {
        return fallback;
    }
    return profileIntegerOr(profile::readString(file.bytes, section, key), fallback);
}

void TIniFile::checkReadable() const
{
    if (file_.readInSave().failed()) {
        throw UnreadableFile(file_.path());
    }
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
    // The values set in what the file holds at the moment of the save. Only
    // a file that is really gone may be started afresh; one that cannot be
    // read must not be overwritten with what little we know of it.
    file_.edit([&](const FileContents& now) {
        if (now.failed()) {
            throw UnreadableFile(file_.path());
        }
        return profile::withValues(now.bytes, section, values);
    });
}
