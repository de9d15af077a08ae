// A dialog's preview drawn by its frame control: the frame paints after the
// page and the group box beneath it, so drawing the preview when the frame
// paints leaves it on top whatever part of the dialog is painted again
// (when the page opens and after any repaint).
#pragma once

#include "platform/windows.h"

#include <cstdint>

struct QELWindowRecord;

using PreviewDrawer = void (*)(QELWindowRecord* dialog);

// From now on, every time the frame control of the dialog paints, draw
// runs after it with the frame's dialog; the frame is asked to paint.
// Asking again for the same frame changes draw and asks for the paint.
void DrawPreviewWhenFramePaints(QELWindowRecord* dialog, int32_t control, PreviewDrawer draw);
void DrawPreviewWhenFramePaints(HWND frame, PreviewDrawer draw);
