// A source in a layer's folder that its library does not build, and so
// nothing would check.
#include "renderer/Up.h"
