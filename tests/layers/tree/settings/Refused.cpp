// Includes that settings/ may not make, one to a line, however written.
#include "ui/Window.h"
#define ABOVE "ui/Window.h"
#include ABOVE
#include "../ui/Window.h"
#include /* a comment */ "ui/Window.h"
#include \
"ui/Window.h"
#include "stores/Steam.h"
#include <windows.h>
