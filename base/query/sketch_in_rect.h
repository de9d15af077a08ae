// The structure picture of the query dialogs and of the import's
// duplicate-record dialog.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

// Draws a sketch fitted and centred into a rectangle (the window's pixels)
// of a window, with the current form window's structure settings; nothing
// for no sketch.
void DrawSketchInRect(QELWindowRecord* window, const RECT* rect, QELGlobalHandle sketch);
