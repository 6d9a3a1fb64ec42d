// A layer that uses the one below it, as it may.
#pragma once

#include "files/Text.h"

int steamLength();
