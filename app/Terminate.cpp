// No exception ever leaves the program's handlers, so std::terminate is never
// reached through an uncaught one. Replacing the library's verbose handler
// keeps its C++ name demangler (some 50 KB) out of the program.
#include <cstdlib>

namespace __gnu_cxx {

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): replaces the library's own handler
void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
