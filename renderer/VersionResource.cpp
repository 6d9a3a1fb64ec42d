#include "renderer/VersionResource.h"

#include <cstdint>
#include <optional>

#include "files/Utf16.h"

namespace {

// Little-endian numbers at an offset, or nothing past the end.
std::optional<std::uint32_t> number(std::string_view bytes, std::size_t at, std::size_t size)
{
    if (at > bytes.size() || bytes.size() - at < size) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::uint32_t u16(std::string_view bytes, std::size_t at) { return number(bytes, at, 2).value_or(0); }
std::uint32_t u32(std::string_view bytes, std::size_t at) { return number(bytes, at, 4).value_or(0); }

constexpr std::uint32_t VersionType = 16;   // RT_VERSION
constexpr std::uint32_t Subdirectory = 0x80000000U;

// The bytes at a virtual address of the loaded image, within the section.
std::string_view atAddress(std::string_view section, const ResourceSection& where, std::uint32_t address,
                           std::uint32_t size)
{
    if (address < where.address) {
        return {};
    }
    const std::size_t at = address - where.address;
    if (at > section.size() || size > section.size() - at) {
        return {};
    }
    return section.substr(at, size);
}

}  // namespace

std::optional<ResourceSection> resourceSectionIn(std::string_view headers)
{
    if (headers.substr(0, 2) != "MZ") {
        return std::nullopt;
    }
    const std::size_t header = u32(headers, 0x3C);
    if (header > headers.size() || headers.substr(header, 4) != std::string_view("PE\0\0", 4)) {
        return std::nullopt;
    }
    const std::size_t count = u16(headers, header + 6);
    const std::size_t optional = header + 24;
    const std::uint32_t magic = u16(headers, optional);
    // The resource table's entry among the data directories.
    const std::size_t directories = optional + (magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0);
    if (directories == optional) {
        return std::nullopt;
    }
    constexpr std::size_t ResourceTable = 16;  // the third directory, of eight bytes each
    const std::uint32_t table = u32(headers, directories + ResourceTable);
    const std::size_t sections = optional + u16(headers, header + 20);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t section = sections + 40 * i;
        if (section > headers.size() || headers.size() - section < 40) {
            break;  // the table runs past the headers
        }
        const std::uint32_t address = u32(headers, section + 12);
        const std::uint32_t size = u32(headers, section + 16);  // of raw data
        if (table >= address && table - address < size) {
            return ResourceSection{u32(headers, section + 20), size, address, table};
        }
    }
    return std::nullopt;
}

std::string productNameInResources(std::string_view section, const ResourceSection& where)
{
    if (where.table < where.address || where.table - where.address > section.size()) {
        return {};
    }
    const std::string_view resources = section.substr(where.table - where.address);
    // Three levels: the type (by number), then the first name, the first
    // language; then the data entry.
    std::size_t table = 0;
    for (int level = 0; level < 3; ++level) {
        const std::size_t entries = std::size_t{u16(resources, table + 12)} + u16(resources, table + 14);
        std::optional<std::uint32_t> next;
        for (std::size_t i = 0; i < entries && i < 4096 && !next; ++i) {
            const std::size_t entry = table + 16 + 8 * i;
            if (!number(resources, entry, 8) || (level == 0 && u32(resources, entry) != VersionType)) {
                continue;
            }
            next = u32(resources, entry + 4);
        }
        if (!next || (level < 2) != ((*next & Subdirectory) != 0)) {
            return {};
        }
        table = *next & ~Subdirectory;
    }
    const std::string_view info = atAddress(section, where, u32(resources, table), u32(resources, table + 4));
    // Within it, the key "ProductName" in UTF-16, then its value from the
    // next 32-bit boundary of the resource.
    std::string keyBytes;
    for (const char c : std::string_view("ProductName")) {
        keyBytes.append({c, '\0'});
    }
    keyBytes.append(2, '\0');
    for (std::size_t at = info.find(keyBytes); at != std::string_view::npos; at = info.find(keyBytes, at + 2)) {
        if (at % 2 != 0) {
            continue;
        }
        std::size_t value = (at + keyBytes.size() + 3) & ~std::size_t{3};
        std::u16string name;
        for (; value + 1 < info.size() && u16(info, value) != 0; value += 2) {
            name.push_back(static_cast<char16_t>(u16(info, value)));
        }
        return utf8FromUtf16(name);
    }
    return {};
}

std::string productNameInVersionResource(std::string_view bytes)
{
    const std::optional<ResourceSection> where = resourceSectionIn(bytes.substr(0, PeHeaderBytes));
    if (!where || where->offset > bytes.size()) {
        return {};
    }
    return productNameInResources(bytes.substr(static_cast<std::size_t>(where->offset), where->size), *where);
}
