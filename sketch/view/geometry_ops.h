// Small geometric operations on integer points (virtual units, y growing
// downwards), double points, angles and rectangles, shared by drawing,
// bounds, tools and chemistry code. Their value lies in the exact
// arithmetic: integer divisions truncate toward zero unless rounding is
// stated, conversions to integers truncate, and 2 pi is 6.283185308, so
// that results match what stored sketches were drawn with. Angles are
// radians counter-clockwise with the y axis pointing up. Rectangles are
// inclusive unless an operation says otherwise. Degenerate input gives
// a neutral result (0, the first point, nothing written); nothing here
// reports errors.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr double kTwoPi = 6.283185308;

// Rectangles and points.
void MapPointBetweenRects(SkPoint* p, const SkRect& from, const SkRect& to);
// The same, answering the mapped copy.
inline SkPoint MappedBetweenRects(SkPoint p, const SkRect& from, const SkRect& to) {
  MapPointBetweenRects(&p, from, to);
  return p;
}
void MapSegmentBetweenRects(SkPoint* a, SkPoint* b, const SkRect& from, const SkRect& to);
void SetRectYFromPoints(SkRect* r, SkPoint a, SkPoint b);
void SetRectXFromPoints(SkRect* r, SkPoint a, SkPoint b);
int32_t RectWidthExclusive(const SkRect& r);
int32_t RectHeightExclusive(const SkRect& r);
void ExtendRectToPoint(SkRect* r, SkPoint p);
// Shrinks the rectangle evenly on its longer side to the reference's
// aspect ratio.
void RectFixAspect(SkRect* r, const SkRect& reference);
SkPoint MidPoint(SkPoint a, SkPoint b);
SkPoint RightmostPoint(SkPoint a, SkPoint b);
SkPoint LowestPoint(SkPoint a, SkPoint b);
int32_t IntAbs(int32_t n);

// Distances, directions and angles.
double DPointDistance(SkRealPoint a, SkRealPoint b);
double CoordDistance(double x1, double y1, double x2, double y2);
SkPoint DPointToPoint(SkRealPoint p);
inline SkRealPoint PointToDPoint(SkPoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }
double DegToRad(double degrees);
double RadToDeg(double radians);
SkRealPoint PolarOffsetD(SkRealPoint p, double angle, double distance);
SkPoint PolarOffset(SkPoint p, double angle, int32_t distance);
// The direction from a to b in [0, 2 pi).
double VectorAngle(SkPoint a, SkPoint b);
double VectorAngleD(SkRealPoint a, SkRealPoint b);
// The nearest multiple of the step (degrees); an exact half step goes
// toward zero.
double SnapAngle(double angle, double stepDegrees);
double SnapDirectionAngle(double dx, double dy, double stepDegrees);
// Callers pass vectors of non-zero length.
void ScaleVectorToLength(SkRealPoint* v, double length);
// 0 on the line, 1 and -1 for the two sides.
int PointSideOfLine(SkPoint p, SkPoint a, SkPoint b);
int SegmentTurnSign(SkPoint a, SkPoint b, SkPoint c, SkPoint d);
void PointAlongSegment(SkPoint a, int32_t distance, SkPoint b, int32_t length, SkPoint* out);
void PointAcrossSegment(SkPoint a, int32_t distance, SkPoint b, int32_t length, SkPoint* out);
void OffsetPerpendicular(SkPoint a, SkPoint b, SkPoint c, int32_t distance, SkPoint* out);
// The foot of the perpendicular from p on the line ab.
void ProjectPointOnLine(SkPoint p, SkPoint a, SkPoint b, SkPoint* out);
// The part of v along the normal of ab.
void ProjectOntoNormal(SkPoint v, SkPoint a, SkPoint b, SkPoint* out);
void ReflectPointInLine(double* x, double* y, int32_t ax, int32_t ay, int32_t bx, int32_t by);
// 1 and the crossing point when the segments cross strictly inside both;
// touching at an end point is no crossing.
int SegmentIntersection(SkPoint p1, SkPoint p2, SkPoint q1, SkPoint q2, SkPoint* out);

// Arcs.
int ArcCenterFromChord(SkPoint a, SkPoint b, SkPoint c, SkPoint* centre, int32_t* radius);
// The circle through a whose apex is b over the chord midpoint m: the
// chord length signed by the apex side, 0 when there is none.
int ArcCenterFromSagitta(SkPoint a, SkPoint b, SkPoint m, SkPoint* centre, int32_t* radius);
// 0 outside the ellipse rectangle grown by 25, 1 to 4 the quadrant around
// the centre, 5 none of them.
int ArcPointQuadrant(SkPoint centre, const SkRect& ellipse, SkPoint p);
// Where an arc's second control point lies from its first: 1 right and
// below, 2 right and not below, 3 not right and not below, 4 not right
// and below.
int ArcEndQuadrant(Sketch* sketch, int32_t item);
void CalcCircArcBounds(Sketch* sketch, int32_t item, SkRect* out);
void CalcEllipticArcBounds(Sketch* sketch, int32_t item, SkRect* out);
// End points of the quarter ellipse the elliptical arc tool shows while
// dragging; the quadrant 1 to 4.
int EllipticArcFromDrag(const SkRect& drag, SkPoint out[2], SkPoint anchor, SkPoint p);
void RectBorderPointAtAngle(const SkRect& r, int32_t tenths, SkPoint* out);
int32_t RectCenterAngle(const SkRect& r, int32_t* out, SkPoint p);

// The 16.16 distance between two 16.16 points.
int32_t FixedDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
