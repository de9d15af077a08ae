// A page's preview drawn when its frame control paints. The frame paints
// after the page and the group box beneath it, so a preview drawn only
// when the page paints is covered again; drawn from the frame's own paint
// it stays on top, when the page opens and after any repaint.
#pragma once

#include "platform/windows.h"

#include <cstdint>

struct QELWindowRecord;

// Makes the frame `control` of the page call `draw` with the page each
// time the frame has painted itself, and asks it to paint. Calling it
// again for the same frame only asks for the paint.
void DrawPreviewWhenFramePaints(QELWindowRecord* page, int32_t control, void (*draw)(QELWindowRecord* page));
