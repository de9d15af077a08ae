// Drawing points (the platform's POINT) and sketch points hold the same
// two 32-bit coordinates; the renderers pass between them here.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"

inline SkPoint ToSkPoint(POINT p) { return SkPoint{p.x, p.y}; }
inline POINT ToDrawPoint(SkPoint p) { return POINT{p.x, p.y}; }

// The point d from p towards q, and the point d from p at right angles to
// p->q (results rounded half away from zero).
POINT AlongLine(POINT p, int32_t d, POINT q);
POINT AcrossLine(POINT p, int32_t d, POINT q);

// Whether two segments cross strictly inside both, and where.
bool SegmentsCrossAt(POINT p1, POINT p2, POINT q1, POINT q2, POINT* at);
