// A source at the root of the tree, in no layer.
#include "files/Text.h"
