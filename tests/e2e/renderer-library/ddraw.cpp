// A stand-in for the game's bundled renderer: a ddraw.dll that does nothing
// but carry a version resource naming DDrawCompat as its product, which is
// how the tool recognises the renderer.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) { return TRUE; }
