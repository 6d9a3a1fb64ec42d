// The lowest layer, as it should be.
#pragma once

int textLength();
