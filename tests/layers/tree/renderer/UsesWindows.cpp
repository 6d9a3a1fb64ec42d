// A Windows header in the portable core.
#include <windows.h>
