// A dialog's preview frame that shows its preview itself. The frame is a
// control above the dialog: whenever it repaints it covers what the dialog
// drew beneath it, so the preview is drawn again after each of its paints.
#pragma once

#include "core/framework/window_table.h"

// After each of the frame's own paints, paint runs with the frame's dialog.
// Hooking a frame again only changes the function.
void PaintAfterFrame(HWND frame, void (*paint)(QELWindowRecord* dialog));
