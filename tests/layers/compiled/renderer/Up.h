// A layer that uses the folders it may, through their headers.
#pragma once

#include "settings/Fine.h"

int drawnSize();
