// Ways of writing an include that the preprocessor reads like any other.
#include /* from above */ "ui/Window.h"
#include \
"ui/Window.h"
