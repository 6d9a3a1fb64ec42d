#include "ui/Window.h"
int windowWidth() { return steamLength(); }
