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

// The platform's file system with one save step made to fail.
class FaultyFileSystem : public PlatformFileSystem {
public:
    explicit FaultyFileSystem(SaveStep step) : step_(step) {}

protected:
    [[nodiscard]] bool failAt(SaveStep step) const override { return step == step_; }

private:
    SaveStep step_;
};
