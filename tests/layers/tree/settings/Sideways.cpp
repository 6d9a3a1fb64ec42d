// A layer below that settings/ may not use.
#include "stores/Steam.h"
