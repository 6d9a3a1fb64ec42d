// A library's product name, read from its headers and version resource
// through a file system: the stand-in for the game's renderer library, whose
// resource names DDrawCompat as the real one's does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "renderer/ProductName.h"
#include "renderer/VersionResource.h"
#include "tests/files/MemoryFileSystem.h"
#include "tests/files/PlatformFileSystem.h"

namespace {

// The stand-in as committed among the fuzzer's seeds; the build gives its path.
const std::string StandIn = RC_STAND_IN_LIBRARY;
const std::string Library = "C:\\Games\\Tiberian Sun\\ddraw.dll";

// Files in memory, whose product names are read through readPart. A file
// may be longer than the bytes held, as a sparse file is: zeros follow them.
// Counts every byte that a read of a part returns.
class LibraryFileSystem : public MemoryFileSystem {
public:
    std::map<std::string, std::uint64_t> lengths;
    mutable std::uint64_t bytesRead = 0;

    [[nodiscard]] FileContents readPart(const std::string& path, std::uint64_t offset, std::size_t most) const override
    {
        FileContents contents = read(path);
        if (contents.status == FileContents::Status::Read) {
            const auto longer = lengths.find(path);
            const std::uint64_t length = longer == lengths.end() ? contents.bytes.size() : longer->second;
            const std::size_t part =
                offset < length ? static_cast<std::size_t>(std::min<std::uint64_t>(length - offset, most)) : 0;
            std::string bytes = offset < contents.bytes.size()
                                    ? contents.bytes.substr(static_cast<std::size_t>(offset), part)
                                    : std::string();
            bytes.resize(part, '\0');
            contents.bytes = std::move(bytes);
        }
        bytesRead += contents.bytes.size();
        return contents;
    }

};

std::string littleEndian(std::uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i, value >>= 8U) {
        bytes.push_back(static_cast<char>(value & 0xFFU));
    }
    return bytes;
}

class StandInLibrary : public testing::Test {
protected:
    std::string bytes;

    void SetUp() override
    {
        const FileContents file = PlatformFileSystem().read(StandIn);
        ASSERT_EQ(file.status, FileContents::Status::Read) << StandIn;
        bytes = file.bytes;
    }
};

TEST_F(StandInLibrary, NamesDDrawCompat)
{
    PlatformFileSystem platform;
    EXPECT_EQ(productNameOf(platform, StandIn, ReadAs::Now), "DDrawCompat");
    EXPECT_EQ(productNameInVersionResource(bytes), "DDrawCompat");
    LibraryFileSystem files;
    files.files[Library] = bytes;
    EXPECT_EQ(productNameOf(files, Library, ReadAs::Now), "DDrawCompat");
}

TEST_F(StandInLibrary, AnyStartOfItNamesItOrNothing)
{
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::string name = productNameInVersionResource(std::string_view(bytes).substr(0, size));
        EXPECT_TRUE(name.empty() || name == "DDrawCompat") << "the first " << size << " bytes name " << name;
    }
}

TEST_F(StandInLibrary, FilesThatAreNoLibraryNameNothing)
{
    LibraryFileSystem files;
    files.files[Library] = "MZ" + std::string(200, '\0');
    EXPECT_EQ(productNameOf(files, Library, ReadAs::Now), "");
    EXPECT_EQ(productNameOf(files, "C:\\Games\\Tiberian Sun\\none.dll", ReadAs::Now), "") << "a file that is not there";
}

// A library that cannot be read names nothing, but says so: a save must not
// take it for one without a name. As a save reads, a hold is waited out.
TEST_F(StandInLibrary, FileThatCannotBeReadIsToldFromOneThatNamesNothing)
{
    LibraryFileSystem files;
    files.files[Library] = bytes;
    files.unreadable.insert(Library);
    EXPECT_EQ(productNameOf(files, Library, ReadAs::Now), std::nullopt);
    EXPECT_EQ(productNameOf(files, Library, ReadAs::InSave), std::nullopt);
    files.unreadable.clear();
    files.heldBriefly.insert(Library);
    EXPECT_EQ(productNameOf(files, Library, ReadAs::Now), std::nullopt);
    EXPECT_EQ(productNameOf(files, Library, ReadAs::InSave), "DDrawCompat");
}

// Headers that claim a resource section far larger than any version
// resource needs, over a file that long: only the section's start is read,
// and the name found there.
TEST_F(StandInLibrary, ResourcesAreReadNoFurtherThanTheCap)
{
    const std::optional<ResourceSection> section = resourceSectionIn(bytes);
    ASSERT_TRUE(section.has_value());
    constexpr std::uint32_t Claimed = std::uint32_t{64} << 20U;
    static_assert(Claimed > MostResourceBytes);
    // The size of a section's bytes stands 16 bytes into its entry of the
    // section table.
    const std::size_t sizeField = bytes.find(".rsrc") + 16;
    ASSERT_EQ(bytes.substr(sizeField, 4), littleEndian(section->size));
    std::string claimsMuch = bytes;
    claimsMuch.replace(sizeField, 4, littleEndian(Claimed));

    LibraryFileSystem files;
    files.files[Library] = claimsMuch;
    files.lengths[Library] = section->offset + Claimed;
    EXPECT_EQ(productNameOf(files, Library, ReadAs::Now), "DDrawCompat");
    // The headers' 64 KB and the resources' 16 MB, written out: a bound
    // taken from the code's own constants would move with them.
    constexpr std::uint64_t MostBytesRead = (std::uint64_t{64} << 10U) + (std::uint64_t{16} << 20U);
    EXPECT_LE(files.bytesRead, MostBytesRead);
}

}  // namespace
