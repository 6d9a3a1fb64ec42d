// The version resource of a program or library, through version.dll, which
// is loaded from the system's folder the first time it is needed: start-up
// never pays for it.
#pragma once

#include <string>

// The "ProductName" that the file's version resource gives in its first
// language; empty when it has none.
std::string productNameInVersionOf(const std::wstring& path);
