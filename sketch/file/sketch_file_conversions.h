// Values the sketch file reader derives or converts: arrowheads of the old
// numbered arrow styles and the orientation code of elliptical arcs from
// their end points.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Style, head length and width of an old arrow style number (units 1 and
// 1); numbers outside 0..9 give style 0 and size 0.
void ConvertOldArrowStyle(Sketch* sketch, int32_t item, int32_t oldStyle);
