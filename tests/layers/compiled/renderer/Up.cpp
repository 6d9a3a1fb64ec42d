#include "renderer/Up.h"

#include "files/Text.h"

int drawnSize() { return settingsLength() + textLength(); }
