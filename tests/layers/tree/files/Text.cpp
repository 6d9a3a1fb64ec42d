#include "files/Text.h"
int textLength() { return 4; }
