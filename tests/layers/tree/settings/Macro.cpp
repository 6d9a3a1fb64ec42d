#define ABOVE "ui/Window.h"
#include ABOVE
