// A layer above.
#include "ui/Window.h"
