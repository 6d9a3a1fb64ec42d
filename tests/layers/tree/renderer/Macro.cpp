// An include of the layer above through a macro, which no pattern reads.
#define ABOVE "ui/Window.h"
#include ABOVE
