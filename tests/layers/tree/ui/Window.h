#pragma once
#include "stores/Steam.h"
int windowWidth();
