// A layer including those below it: scripts/check-layers lets it be.
#pragma once

#include "files/FileSystem.h"
#include "settings/Resolutions.h"
