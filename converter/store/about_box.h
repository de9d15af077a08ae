// The About box of the converter programs: each program's own "About"
// dialog template, shown modally and owned by its main window.
#pragma once

#include "platform/platform.h"

// Runs the "About" dialog of the program until OK; gives the dialog's
// result, or -1 when the program has no such template.
INT_PTR FyAboutBox(HWND main);
