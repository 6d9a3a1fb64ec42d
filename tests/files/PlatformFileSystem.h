// The file system of the platform the tests were built for.
#pragma once

#ifdef _WIN32
#include "win32/Win32FileSystem.h"
using PlatformFileSystem = Win32FileSystem;
#else
#include "posix/PosixFileSystem.h"
using PlatformFileSystem = PosixFileSystem;
#endif

#include <optional>

// The platform's file system with one save step made to fail, at its first
// `times` tries (every try, by default). A failed rename is another program's
// hold where the platform waits those out: the waits then take no time.
class FaultyFileSystem : public PlatformFileSystem {
public:
    explicit FaultyFileSystem(SaveStep step, int times = -1)
#ifdef _WIN32
        : PlatformFileSystem([](unsigned /*milliseconds*/) {}),
#else
        :
#endif
          step_(step), times_(times)
    {
    }

    [[nodiscard]] int tries() const { return tries_; }

protected:
    [[nodiscard]] bool failAt(SaveStep step) const override
    {
        if (step != step_) {
            return false;
        }
        ++tries_;
        return times_ < 0 || tries_ <= times_;
    }

private:
    SaveStep step_;
    int times_;
    mutable int tries_ = 0;
};
