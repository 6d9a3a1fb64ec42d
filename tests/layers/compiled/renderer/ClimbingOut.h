// A header whose include climbs out of its view, and out of the build folder
// inside the source tree, back into the tree (as "../../../../stores/Steam.h",
// as many steps as the build folder is deep, which the build gives).
#pragma once

#include CLIMBING_TO_STEAM_H

int climbedWidth();
