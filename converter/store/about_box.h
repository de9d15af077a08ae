// The About box of the converter programs: each program's own "About"
// dialog template, owned by its main window, shown modally or as a splash.
#pragma once

#include "platform/platform.h"

// Runs the "About" dialog of the program until OK; gives the dialog's
// result, or -1 when the program has no such template.
INT_PTR FyAboutBox(HWND main);
// Shows the "About" dialog without waiting and closes it after
// milliseconds (or at OK); a splash still showing is closed first.
void FyShowSplash(HWND main, int milliseconds);
// The splash box while it shows, else 0.
HWND FySplashWindowForTest();
