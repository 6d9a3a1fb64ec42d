// The machine the renderer tests play on, held in memory: Ann's protected
// folders and VirtualStore, and the renderer's machine and user files.
#pragma once

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "files/VirtualStore.h"
#include "renderer/GameRenderer.h"

inline const VirtualStore Store{{"C:\\Program Files (x86)", "C:\\ProgramData"},
                                "C:\\Users\\Ann\\AppData\\Local\\VirtualStore"};
inline const RendererPlaces Places{"C:\\ProgramData\\DDrawCompat\\DDrawCompat.ini",
                                   "C:\\Users\\Ann\\AppData\\Local\\DDrawCompat\\DDrawCompat.ini"};

// The bytes of a stand-in for the renderer's ddraw.dll, whose version
// resource names DDrawCompat as the real one's does; the build gives its path.
inline std::string standInLibrary()
{
    std::ifstream in(RC_STAND_IN_LIBRARY, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A save of `size` as the program makes one: the renderer's plan for it,
// carried out. Whether it wrote any file.
inline bool allowIn(const std::optional<GameRenderer>& renderer, const TResolution& size)
{
    return renderer.value().allow(renderer.value().plan(size));
}
