// Object bounds: the box of everything drawn for an object, pen width and
// arrowheads included, kept in its header. Painting clips against it, hit
// testing and handles start from it, and the union over a sketch is the
// sketch's extent. Kinds measured from rendered text need the fonts of an
// open drawing target, so nothing is computed without one.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Recomputes the item's box; clears its stale flag and marks the sketch
// modified when the flag was set. Null (and nothing done) without an open
// drawing target.
Sketch* CalcObjectBounds(Sketch* sketch, int32_t item);
void RecalcObjBoundsIfStale(Sketch* sketch, int32_t item);
// Also adds the item's area to the repaint rectangle when it is flagged.
void RefreshObjectBounds(Sketch* sketch, int32_t item);
// The boxes of the items of the tree that pass the filter, and of the
// containers above them; 1 when any was recomputed.
int CalcMarkedBounds(Sketch* sketch, uint32_t filter);
// Every item of the sketch level, containers with all their children.
int CalcSketchBounds(Sketch* sketch);
// The box of the item's control points; an item without control points
// gets (-31000, -31000, 31000, 31000).
void CalcCtrlPointBounds(Sketch* sketch, int32_t item, SkRect* out);
void MakeGrownRect(SkRect* out, const SkRect& source, int32_t a, int32_t b);
void GetRxnArrowRect(Sketch* sketch, int32_t item, SkRect* out);
