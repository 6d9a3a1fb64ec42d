// Folders that this Windows names to every process: those that UAC file
// virtualization covers, and where programs keep their data.
#pragma once

#include <string>

#include "files/VirtualStore.h"

// Program Files (both of them), the Windows folder and ProgramData, and this
// user's %LOCALAPPDATA%\VirtualStore, as the system names them to every
// process. A folder the system does not name is left out.
VirtualStore systemVirtualStore();

// Where programs keep the machine's data (%PROGRAMDATA%) and this user's
// (%LOCALAPPDATA%); empty where the system names none.
std::string machineDataFolder();
std::string userDataFolder();
