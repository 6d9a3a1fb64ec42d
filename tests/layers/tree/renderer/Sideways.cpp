// An include of a layer below that is not among those renderer/ may use.
#include "stores/Steam.h"
