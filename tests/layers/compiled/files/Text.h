// The lowest layer, as it should be: it includes nothing of the others.
#pragma once

int textLength();
