// A folder of code that has no place among the layers.
#pragma once
