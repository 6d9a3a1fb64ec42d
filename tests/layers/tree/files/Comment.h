// A comment between the directive and the path hides nothing from the compiler.
#pragma once

#include /* the size, from above */ "renderer/Up.h"
