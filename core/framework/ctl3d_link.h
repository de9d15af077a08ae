// The three-dimensional controls library as start-up and shut-down use it:
// registration with automatic subclassing of dialogs, and unregistration.
#pragma once

#include "platform/platform.h"

// Registers the program; when that succeeds, switches on the automatic
// subclassing. 1 when registered.
int qelCtl3dRegister(HINSTANCE instance);
// Unregisters the program when the library reports itself enabled.
void qelCtl3dUnregister(HINSTANCE instance);
