// Stand-ins for what the S-group and data S-group code calls of work that
// other branches are building now; each goes when that work lands.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// stand-in until the geometry operations land: 1 and the crossing point
// when the segments p1-p2 and q1-q2 cross strictly inside both (positions
// in thousandths along each); 0 for parallel segments and crossings at or
// beyond an end.
int SegmentIntersection(SkPoint p1, SkPoint p2, SkPoint q1, SkPoint q2, SkPoint* out);
// stand-in until the geometry operations land: the angle of the vector
// from a to b in radians in [0, 2 pi), y up.
double VectorAngle(SkPoint a, SkPoint b);

// stand-in until the molecule font table lands: the table index of the
// default text font at three quarters of its size.
int32_t AddSmallDefaultFont();

// stand-in until bond rendering lands: 1 when the bond shows a
// reacting-centre mark (never, headless).
int IsBondCenterMarked(Sketch* sketch, int32_t bond);

// stand-in until the selection marks land: draws the selection mark of a
// small rectangle; the headless stand-in counts them.
void DrawRectSelectionMark(const SkRect& rect);
int32_t StubRectSelectionMarks();
