// An include of a layer that renderer/ may not use, by the header's full path
// from the root (which the build gives): it needs no view to find the file.
#include FULL_PATH_OF_STEAM_H

int fullWidth() { return 2; }
