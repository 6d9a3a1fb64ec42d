// The layer that the faults below it reach up to.
#pragma once

#include "settings/Fine.h"

int drawnSize();
