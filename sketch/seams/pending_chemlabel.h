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
