// The short zoom animation that marks a change of scene in the current
// sketch window: three dotted frames in exclusive-or, 50 ms apart, each
// erased again before the next.
#pragma once

#include "sketch/model/sketch_types.h"

// Inward shrinks towards the rectangle's centre; outward grows from a
// quarter-size rectangle at its centre. Rectangle in sketch units.
void ZoomRectAnimation(const SkRect& rect, int inward);
