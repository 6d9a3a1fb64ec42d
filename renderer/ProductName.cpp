#include "renderer/ProductName.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "renderer/VersionResource.h"

std::optional<std::string> productNameOf(FileSystem& files, const std::string& path, ReadAs readAs)
{
    const auto readPart = [&](std::uint64_t offset, std::size_t most) {
        return readAs == ReadAs::InSave ? files.readPartInSave(path, offset, most) : files.readPart(path, offset, most);
    };
    // Not there, or no file at all (a folder in its place): no library.
    const auto noneOrUnreadable = [](const FileContents& part) {
        const bool none = part.status == FileContents::Status::Missing || part.status == FileContents::Status::NotAFile;
        return none ? std::optional<std::string>("") : std::nullopt;
    };
    const FileContents headers = readPart(0, PeHeaderBytes);
    if (headers.status != FileContents::Status::Read) {
        return noneOrUnreadable(headers);
    }
    const std::optional<ResourceSection> section = resourceSectionIn(headers.bytes);
    if (!section) {
        return std::string();
    }
    const FileContents resources = readPart(section->offset, std::min<std::size_t>(section->size, MostResourceBytes));
    if (resources.status != FileContents::Status::Read) {
        return noneOrUnreadable(resources);
    }
    return productNameInResources(resources.bytes, *section);
}
