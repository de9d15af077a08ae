// What the view needs of the S-group brackets under the names it calls:
// the drawing, extent and selection marks of sgroup_drawing.h, and the
// bracket rectangles made tidy.
#pragma once

#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Straightens the brackets lying within 10 units of an axis.
void FixSgroupBracketRects(Sketch* sketch, int32_t item);
// The marks of a selected bracket S-group (XOR; twice erases).
void DrawSgroupBracketMarks(Sketch* sketch, int32_t item);
