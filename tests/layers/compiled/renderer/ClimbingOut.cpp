#include "renderer/ClimbingOut.h"

int climbedWidth() { return 3; }
