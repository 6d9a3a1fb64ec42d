// The entry: bring up the application, create the window (which finds and
// opens the game's settings file), run until the window closes.
#include <windows.h>

#include "ui/ResMain.h"
#include "win32/Application.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/)
{
    Application application;
    application.setTitle("Ostrel Resolution Changer");
    TForm1 form1;
    if (!form1.createForm()) {
        return 1;  // no settings file, or an error that was reported
    }
    return application.run();
}
