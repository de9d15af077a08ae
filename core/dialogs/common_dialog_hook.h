// A hook procedure for common dialogs that do not run through the dialog
// engine's own procedure.
#pragma once

#include "platform/platform.h"

// Binds the dialog to the window-table entry that waits for it; at the
// dialog's initialisation subclasses it for three-dimensional controls
// when that library is active and answers 1; otherwise 0.
UINT_PTR CALLBACK qelCommonDialogHook(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
