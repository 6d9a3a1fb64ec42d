// The lowest layer including one above it in angle brackets: named at line 4.
#pragma once

#include <settings/IniFile.h>
