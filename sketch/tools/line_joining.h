// Joining a newly drawn (or dragged) line to the lines whose free ends it
// touches: the two become one open polyline that keeps the arrowheads of
// the ends that stay ends.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/tools/shape_rubber_band.h"

#include <cstdint>

// Merges two joinable lines sharing an end point into one open polyline;
// the index of the result, or -1 when they share no end (nothing changes).
int32_t MergeLines(Sketch* sketch, int32_t a, int32_t b);
// Merges the item with the objects both snap entries name in the same
// sketch. The style comes from the item itself when ownStyle is set,
// else from the first object it joined. The resulting item; *merged 1
// when anything was joined.
int32_t JoinLineToNeighbours(Sketch* sketch, int32_t item, const ShapeSnapInfo* snap, int ownStyle, int* merged);
