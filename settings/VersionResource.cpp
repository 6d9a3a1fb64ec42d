#include "settings/VersionResource.h"

#include <cstdint>
#include <optional>

#include "settings/Utf16.h"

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

// The resource data at a virtual address, found through the section table.
std::string_view atAddress(std::string_view bytes, std::size_t sections, std::size_t count, std::uint32_t address,
                           std::uint32_t size)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t section = sections + 40 * i;
        const std::uint32_t start = u32(bytes, section + 12);
        const std::uint32_t length = u32(bytes, section + 16);  // of raw data
        const std::uint32_t offset = u32(bytes, section + 20);
        if (address >= start && address - start < length && size <= length - (address - start)) {
            const std::size_t at = std::size_t{offset} + (address - start);
            if (at <= bytes.size() && size <= bytes.size() - at) {
                return bytes.substr(at, size);
            }
        }
    }
    return {};
}

}  // namespace

std::string productNameInVersionResource(std::string_view bytes)
{
    if (bytes.substr(0, 2) != "MZ") {
        return {};
    }
    const std::size_t header = u32(bytes, 0x3C);
    if (header > bytes.size() || bytes.substr(header, 4) != std::string_view("PE\0\0", 4)) {
        return {};
    }
    const std::size_t count = u16(bytes, header + 6);
    const std::size_t optional = header + 24;
    const std::uint32_t magic = u16(bytes, optional);
    // The resource table's entry among the data directories.
    const std::size_t directories = optional + (magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0);
    if (directories == optional) {
        return {};
    }
    const std::size_t sections = optional + u16(bytes, header + 20);
    constexpr std::size_t ResourceTable = 16;  // the third directory, of eight bytes each
    const std::uint32_t resourceAddress = u32(bytes, directories + ResourceTable);
    const std::uint32_t resourceSize = u32(bytes, directories + ResourceTable + 4);
    const std::string_view resources = atAddress(bytes, sections, count, resourceAddress, resourceSize);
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
    const std::string_view info = atAddress(bytes, sections, count, u32(resources, table), u32(resources, table + 4));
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
