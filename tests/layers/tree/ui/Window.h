// The top layer, which may use every one below it.
#pragma once

#include "renderer/Up.h"
#include "stores/Steam.h"

int windowWidth();
