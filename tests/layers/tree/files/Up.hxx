// A header that no source of files/ includes, climbing to a layer above.
#include "../ui/Window.h"
