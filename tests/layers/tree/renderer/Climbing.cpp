// A source that climbs out of its folder into the layer above it.
#include "../ui/Window.h"
