#include "ui/Window.h"

int windowWidth() { return drawnSize() + steamLength(); }
