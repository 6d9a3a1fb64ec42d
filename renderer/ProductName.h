// The product name that a program or library names in its version resource,
// read through the file system: only its headers and its resources, however
// large the file (see VersionResource.h).
#pragma once

#include <optional>
#include <string>

#include "files/FileSystem.h"

// The product name; empty when the file names none, or is not there, or is
// no program or library (nor a file at all). nullopt when it is there and
// cannot be read.
std::optional<std::string> productNameOf(FileSystem& files, const std::string& path, ReadAs readAs);
