// What a save needs of the system around it, each a port that a test can
// play: the file system, where the renderer keeps its lists outside the
// game's folder, Windows' per-user copies, whether the run is elevated, and
// the guard that an elevated save asks for.
#pragma once

#include "files/FileSystem.h"
#include "files/VirtualStore.h"
#include "renderer/GameRenderer.h"

struct SavePorts {
    FileSystem& files;
    VirtualStore store;
    RendererPlaces rendererPlaces;
    // Whether this process runs elevated; asked only by a save.
    bool (*elevated)();
    // Asks the system to follow no junction that a standard user made, for
    // the rest of the run; false where it offers that and did not do it.
    // Asked only by an elevated save, before it reads anything.
    bool (*followNoJunctionsOfStandardUsers)();
};
