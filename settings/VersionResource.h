// The product name in a Windows program's or library's version resource,
// read from the file's bytes. Read by hand rather than through version.dll:
// Wine answers that call, for a file named like one of its own libraries
// (ddraw.dll), with its own library's resource instead of the file's.
#pragma once

#include <string>
#include <string_view>

// The "ProductName" of the first version resource in the PE image `bytes`,
// as UTF-8; empty when the bytes are no such image or name none. Any bytes
// may be given: nothing is read outside them.
std::string productNameInVersionResource(std::string_view bytes);
