// An include of the layer above, its path on a continued line.
#include \
"ui/Window.h"
