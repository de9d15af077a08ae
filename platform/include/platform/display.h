// Where the windows appear. Headless by default: windows are off-screen
// pictures. With DISPLAY set and the setting VOKA_DISPLAY=x11 every
// top-level window is also a window on that X server, repainted from its
// picture, and the X server's mouse and keyboard become the program's
// input; the pictures stay as they are, so PNG files and the test agent
// work in both.
#pragma once

#include "platform/windows.h"

// True when the windows appear on an X server (opens it on first use).
bool VokaDisplayIsX11(void);
// Shows what was drawn, then waits at most timeout_ms for X input, a
// posted message or another process; true when one arrived and was queued.
// For loops that must not block for ever (tests, tools).
bool VokaDisplayWait(int timeout_ms);
// The X window that shows a top-level window (0 headless or when hidden).
unsigned long VokaDisplayXWindow(HWND hWnd);
// Closes the X connection; the next window opens it again if the settings
// still ask for it.
void VokaDisplayClose(void);
