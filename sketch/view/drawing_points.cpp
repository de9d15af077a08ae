// Drawing-point forms of the geometry operations the renderers use.
#include "sketch/view/drawing_points.h"

#include "core/geometry/plane_geometry.h"
#include "sketch/view/geometry_ops.h"

// Converts between drawing points and sketch points around the shared segment test, and turns the
// two offset helpers of plane geometry into functions that return their point. The crossing is
// written only on success, and at may be null.
bool SegmentsCrossAt(POINT p1, POINT p2, POINT q1, POINT q2, POINT* at) {
  SkPoint x;
  if (!SegmentIntersection(ToSkPoint(p1), ToSkPoint(p2), ToSkPoint(q1), ToSkPoint(q2), &x)) return false;
  if (at) *at = ToDrawPoint(x);
  return true;
}

POINT AlongLine(POINT p, int32_t d, POINT q) {
  POINT out;
  PointAlongLine(p, d, q, &out);
  return out;
}

POINT AcrossLine(POINT p, int32_t d, POINT q) {
  POINT out;
  PointPerpendicularToLine(p, d, q, &out);
  return out;
}
