// The lowest layer including one above it: named at line 4.
#pragma once

#include "settings/IniFile.h"
