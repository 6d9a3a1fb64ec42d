#pragma once
#include "files/Text.h"
int steamLength();
