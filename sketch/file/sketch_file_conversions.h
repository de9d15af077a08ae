// Values the sketch file reader derives or converts: arrowheads of the old
// numbered arrow styles, the orientation code of elliptical arcs from their
// end points, and the model coordinates of a sketch position.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Style, head length and width of an old arrow style number (units 1 and
// 1); numbers outside 0..9 give style 0 and size 0.
void ConvertOldArrowStyle(Sketch* sketch, int32_t item, int32_t oldStyle);
// (x / 240 - 6, 4 - y / 240, z / 240).
void SketchToModelCoords(double out[3], const double v[3]);
