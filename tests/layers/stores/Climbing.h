// A path that climbs into a layer it may not include: named at line 4.
#pragma once

#include "stores/../renderer/GameRenderer.h"
