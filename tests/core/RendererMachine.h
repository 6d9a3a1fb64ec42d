// The machine the renderer tests play on, held in memory: Ann's protected
// folders and VirtualStore, and the renderer's machine and user files.
#pragma once

#include "settings/GameRenderer.h"
#include "settings/VirtualStore.h"

inline const VirtualStore Store{{"C:\\Program Files (x86)", "C:\\ProgramData"},
                                "C:\\Users\\Ann\\AppData\\Local\\VirtualStore"};
inline const RendererPlaces Places{"C:\\ProgramData\\DDrawCompat\\DDrawCompat.ini",
                                   "C:\\Users\\Ann\\AppData\\Local\\DDrawCompat\\DDrawCompat.ini"};
