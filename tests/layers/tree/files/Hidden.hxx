// A header of an ending less common than .h, including a layer above it.
#pragma once

#include "renderer/Up.h"
