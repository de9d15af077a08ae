// Geometry operations of the sketch view that the chemistry editing code
// calls and that are being built beside it. Stand-ins until the view's
// geometry operations land; the coordinator removes this file then.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// 0 when q lies on the line a-b; 1 when (b.x - a.x)(q.y - a.y) is smaller
// than (b.y - a.y)(q.x - a.x); -1 when it is larger.
int PointSideOfLine(SkPoint q, SkPoint a, SkPoint b);
// The angle from a to b in radians in [0, 2 pi), y taken upwards.
double VectorAngleD(SkRealPoint a, SkRealPoint b);
// (x + d cos angle, y - d sin angle).
SkRealPoint PolarOffsetD(SkRealPoint origin, double angle, double d);
double DegToRad(double degrees);
double RadToDeg(double radians);
// Scales the vector to the length (a zero vector stays zero).
void ScaleVectorToLength(SkRealPoint* vector, double length);

// The distance of a bond's second line: a wedge's spacing, else the
// spacing in percent of the bond's length; at least two thirds of the pen
// width.
int32_t DoubleLineOffset(Sketch* sketch, int32_t bond);

// The atom's label as the text one would type to get it: the alias, or
// the mass number, symbol and charge.
void FormatAtomLabelText(Sketch* sketch, int32_t atom, char* dst, int32_t size);
// A sketch point in the device units of the current sketch window.
SkPoint VirtualToDevicePoint(SkPoint point);

// 1 and the crossing point when segment a1-a2 crosses b1-b2 strictly
// inside both (positions in per mille of each segment); 0 otherwise,
// parallel segments included.
int SegmentIntersection(SkPoint a1, SkPoint a2, SkPoint b1, SkPoint b2, SkPoint* out);
// 1 when reacting centres are shown by hashing.
int IsRxnCenterHashMode();
// The square in which a bond's query or reacting-centre mark is drawn,
// centred on the point.
void GetBondMarkRect(Sketch* sketch, int32_t bond, SkPoint point, SkRect* out);
