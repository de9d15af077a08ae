// A dialog's preview drawn by its frame control: the frame paints after the
// page and the group box beneath it, so drawing the preview when the frame
// paints leaves it on top whatever part of the dialog is painted again.
#pragma once

#include <cstdint>

struct QELWindowRecord;

using PreviewDrawer = void (*)(QELWindowRecord* dialog);

// From now on, every time the frame control of the dialog paints, draw
// runs after it. Asking again for the same frame only changes draw.
void DrawPreviewWhenFramePaints(QELWindowRecord* dialog, int32_t control, PreviewDrawer draw);
