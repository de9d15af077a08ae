// What the view needs of the S-group brackets: their drawing, their extent, the bracket
// rectangles made tidy, their selection marks and whether an S-group is
// drawn at all. The brackets code replaces sgroup_draw_seam.cpp; the
// stand-in takes the extent of the member atoms.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Brings the bracket rectangles of an S-group into order.
void FixSgroupBracketRects(Sketch* sketch, int32_t item);
// The S-group's extent grown by the handle unit, stored as its box.
void CalcSgroupBounds(Sketch* sketch, int32_t item);
// Draws the S-group's brackets and labels in a drawing mode.
void DrawSgroup(Sketch* sketch, int32_t item, int32_t mode);
// The marks of a selected bracket S-group (XOR; twice erases).
void DrawSgroupBracketMarks(Sketch* sketch, int32_t item);
