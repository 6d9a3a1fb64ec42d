// Where this Windows keeps the folders that UAC file virtualization covers.
#pragma once

#include "settings/GameRenderer.h"
#include "settings/VirtualStore.h"

// Program Files (both of them), the Windows folder and ProgramData, and this
// user's %LOCALAPPDATA%\VirtualStore, as the system names them to every
// process. A folder the system does not name is left out.
VirtualStore systemVirtualStore();

// The renderer's files of the machine (%PROGRAMDATA%) and of this user
// (%LOCALAPPDATA%).
RendererPlaces systemRendererPlaces();
