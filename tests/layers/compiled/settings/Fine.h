// A layer that uses those below it, as it may: its header needs only files/,
// so that renderer/, which may not use stores/, can include it.
#pragma once

#include "files/Text.h"

int settingsLength();
