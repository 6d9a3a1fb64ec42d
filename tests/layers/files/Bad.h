// The lowest layer including one above it: scripts/check-layers names line 4.
#pragma once

#include "settings/IniFile.h"
