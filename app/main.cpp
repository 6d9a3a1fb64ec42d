// The entry: bring up the application, create the window (which finds the
// game's settings file), run until the window closes.
#include <windows.h>

#include <cstdlib>

#include "ui/ResMain.h"
#include "window/Application.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/)
{
    Application application;
    application.setTitle("Ostrel Resolution Changer");
    TForm1 form1;
    if (!form1.createForm()) {
        return 1;  // no settings file, or an error that was reported
    }
    // The process ends with the form still standing: Windows takes its
    // windows down at once, where destroying 28 controls one by one would
    // only delay the exit. Nothing is left to finish, as a save completes
    // before the form closes.
    std::exit(application.run());
}
