#include "settings/Fine.h"

#include "stores/Steam.h"

int settingsLength() { return textLength() + steamLength(); }
