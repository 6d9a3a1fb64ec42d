// The owner of a kernel handle: each handle it has held is closed once,
// whether it is given up, moved on or replaced, and kept when moved onto
// itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>

#include "tests/files/TempFolder.h"
#include "win32/Handle.h"
#include "win32/WideText.h"

namespace {

// Open for reading, sharing nothing: while it is open, no other such open
// of the file succeeds.
Handle openAlone(const std::string& path)
{
    return Handle(CreateFileW(wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

bool isOpen(const std::string& path) { return !openAlone(path).valid(); }

TEST(Handle, EachHandleHeldIsClosedOnce)
{
    TempFolder folder;
    folder.write("first", "1");
    folder.write("second", "2");
    const std::string first = folder.file("first");
    const std::string second = folder.file("second");
    {
        Handle held = openAlone(first);
        ASSERT_TRUE(held.valid());
        held = openAlone(second);  // the first one's handle goes
        EXPECT_FALSE(isOpen(first)) << "replaced, and still open";
        EXPECT_TRUE(isOpen(second));

        Handle moved(std::move(held));
        EXPECT_FALSE(held.valid());  // NOLINT(bugprone-use-after-move): what a move leaves is the point
        EXPECT_TRUE(held.close()) << "nothing left to close";
        EXPECT_TRUE(isOpen(second)) << "closed by the handle it was moved from";
        EXPECT_TRUE(moved.close());
        EXPECT_FALSE(isOpen(second));
        EXPECT_FALSE(moved.valid());
        EXPECT_TRUE(moved.close()) << "closed twice";

        moved = openAlone(first);
        Handle& same = moved;
        moved = std::move(same);
        EXPECT_TRUE(moved.valid()) << "moved onto itself, and lost what it held";
        EXPECT_TRUE(isOpen(first));
    }
    EXPECT_FALSE(isOpen(first)) << "still open once its owner is gone";
}

}  // namespace
