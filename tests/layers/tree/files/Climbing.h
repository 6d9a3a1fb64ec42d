// A header that climbs out of its folder into a layer above it.
#pragma once

#include "../renderer/Up.h"
