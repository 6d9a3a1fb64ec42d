// The product name in a Windows program's or library's version resource,
// read from the file's bytes. Read by hand rather than through version.dll:
// Wine answers that call, for a file named like one of its own libraries
// (ddraw.dll), with its own library's resource instead of the file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How much of a file its headers take at most (the DOS stub, the PE headers
// and the section table), and how much of its resources are read at most: a
// library's version resource lies well within both.
inline constexpr std::size_t PeHeaderBytes = std::size_t{64} << 10U;
inline constexpr std::size_t MostResourceBytes = std::size_t{16} << 20U;

// Where a PE image keeps its resources: the section that holds the resource
// table, as the file stores it.
struct ResourceSection {
    std::uint64_t offset = 0;   // of the section's bytes in the file
    std::uint32_t size = 0;     // of the section's bytes in the file
    std::uint32_t address = 0;  // of the section in the loaded image
    std::uint32_t table = 0;    // of the resource table in the loaded image
};

// The resource section named by the headers at the start of a PE image;
// nullopt when they are no such headers or name none. Any bytes may be
// given: nothing is read outside them.
std::optional<ResourceSection> resourceSectionIn(std::string_view headers);

// The "ProductName" of the first version resource in the section's bytes
// (all of them or their start), as UTF-8; empty when it names none. Any
// bytes may be given: nothing is read outside them.
std::string productNameInResources(std::string_view section, const ResourceSection& where);

// The same, of a whole PE image.
std::string productNameInVersionResource(std::string_view bytes);
