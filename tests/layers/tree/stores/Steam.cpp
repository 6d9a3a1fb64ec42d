#include "stores/Steam.h"
int steamLength() { return textLength() + 1; }
