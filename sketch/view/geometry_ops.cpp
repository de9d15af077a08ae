// Geometric operations with the exact integer arithmetic that drawing,
// bounds and tools share. Products are taken in 64 bits: where the old
// 32-bit products did not overflow the results are the same, and far
// coordinates no longer wrap.
#include "sketch/view/geometry_ops.h"

#include "core/drawing/drawing_layer.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/view/display_units.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Supplies integer and floating-point geometry for points, lines, angles, rectangles and arcs.
// Many results return through Clamp32, which holds an out-of-range value at the nearest 32-bit
// limit. Angles count counter-clockwise while y grows downwards, so the polar and direction
// functions flip y. The arc bounds build on the point tests: ArcPointQuadrant places the end
// points around the centre, and their quadrants decide which sides of the full rectangle the arc
// reaches.
int32_t Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// n / d rounded half away from zero (d != 0): half the divisor, with
// the sign of n, is added before the truncating division.
int64_t RoundDivAway(int64_t n, int64_t d) {
  int64_t half = (d < 0 ? -d : d) / 2;
  return (n + (n < 0 ? -half : half)) / d;
}

int32_t MapCoord(int32_t v, int32_t fromLo, int32_t fromHi, int32_t toLo, int32_t toHi) {
  int64_t span = static_cast<int64_t>(fromHi) - fromLo;
  if (span == 0) return v;
  int64_t product = (static_cast<int64_t>(toHi) - toLo) * (static_cast<int64_t>(v) - fromLo);
  return Clamp32(RoundDivAway(product, span) + toLo);
}

POINT ToPoint(SkPoint p) { return POINT{p.x, p.y}; }

int32_t Distance(SkPoint a, SkPoint b) { return PointDistance(ToPoint(a), ToPoint(b)); }

// The limits may come in either order and the edges count as inside; ArcPointQuadrant relies on
// this when it passes boxes that extend left or up from the centre.
bool Inside(SkPoint p, int64_t l, int64_t t, int64_t r, int64_t b) {
  return p.x >= std::min(l, r) && p.x <= std::max(l, r) && p.y >= std::min(t, b) && p.y <= std::max(t, b);
}

}  // namespace

// ------------------------------------------------------------ rectangles

void MapPointBetweenRects(SkPoint* p, const SkRect& from, const SkRect& to) {
  if (!p) return;
  p->x = MapCoord(p->x, from.left, from.right, to.left, to.right);
  p->y = MapCoord(p->y, from.top, from.bottom, to.top, to.bottom);
}

void MapSegmentBetweenRects(SkPoint* a, SkPoint* b, const SkRect& from, const SkRect& to) {
  MapPointBetweenRects(a, from, to);
  MapPointBetweenRects(b, from, to);
}

void SetRectYFromPoints(SkRect* r, SkPoint a, SkPoint b) {
  r->top = std::min(a.y, b.y);
  r->bottom = std::max(a.y, b.y);
}

void SetRectXFromPoints(SkRect* r, SkPoint a, SkPoint b) {
  r->left = std::min(a.x, b.x);
  r->right = std::max(a.x, b.x);
}

int32_t RectWidthExclusive(const SkRect& r) { return r.right - r.left; }
int32_t RectHeightExclusive(const SkRect& r) { return r.bottom - r.top; }

// Right and bottom go one past the point, as the exclusive width and height expect: adding (5, 5)
// to {0, 0, 3, 3} gives {0, 0, 6, 6}.
void ExtendRectToPoint(SkRect* r, SkPoint p) {
  r->left = std::min(r->left, p.x);
  r->top = std::min(r->top, p.y);
  r->right = std::max(r->right, Clamp32(static_cast<int64_t>(p.x) + 1));
  r->bottom = std::max(r->bottom, Clamp32(static_cast<int64_t>(p.y) + 1));
}

void RectFixAspect(SkRect* r, const SkRect& reference) {
  int64_t w = RectWidthExclusive(*r), h = RectHeightExclusive(*r);
  int64_t rw = RectWidthExclusive(reference), rh = RectHeightExclusive(reference);
  // Cross-multiplying compares the two aspect ratios without dividing. A 100 by 100 rectangle
  // against a 200 by 100 reference is too tall, so d is (100 - 50) / 2 = 25 and the height shrinks
  // to 50 about the same middle.
  if (w * rh < h * rw && rw > 0) {
    int32_t d = Clamp32((h - w * rh / rw) / 2);
    r->top += d;
    r->bottom -= d;
  } else if (rh > 0) {
    int32_t d = Clamp32((w - h * rw / rh) / 2);
    r->left += d;
    r->right -= d;
  }
}

SkPoint MidPoint(SkPoint a, SkPoint b) {
  return {Clamp32((static_cast<int64_t>(a.x) + b.x) / 2), Clamp32((static_cast<int64_t>(a.y) + b.y) / 2)};
}

// When both x are equal the lower point wins, and a wins when the points coincide.
SkPoint RightmostPoint(SkPoint a, SkPoint b) {
  return a.x > b.x || (a.x == b.x && a.y >= b.y) ? a : b;
}

SkPoint LowestPoint(SkPoint a, SkPoint b) { return a.y >= b.y ? a : b; }

// INT32_MIN has no positive counterpart in 32 bits, so it answers INT32_MAX.
int32_t IntAbs(int32_t n) { return n == INT32_MIN ? INT32_MAX : n < 0 ? -n : n; }

// ------------------------------------------------- distances and angles

double DPointDistance(SkRealPoint a, SkRealPoint b) { return CoordDistance(a.x, a.y, b.x, b.y); }

double CoordDistance(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

SkPoint DPointToPoint(SkRealPoint p) {
  // Truncation toward zero, kept inside the 32-bit range.
  auto t = [](double v) {
    // NaN fails to equal itself and becomes 0; it has to be caught before the cast, which is
    // undefined for values an int32_t cannot hold.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
  };
  return {t(p.x), t(p.y)};
}

double DegToRad(double degrees) { return degrees * kTwoPi / 360.0; }
double RadToDeg(double radians) { return radians * 360.0 / kTwoPi; }

SkRealPoint PolarOffsetD(SkRealPoint p, double angle, double distance) {
  return {p.x + distance * std::cos(angle), p.y - distance * std::sin(angle)};
}

SkPoint PolarOffset(SkPoint p, double angle, int32_t distance) {
  // The offset is truncated on its own and then added, so the same angle and distance move every
  // point by the same whole amount, apart from clamping. A negative distance moves the opposite
  // way.
  SkPoint d = DPointToPoint({std::cos(angle) * distance, distance * std::sin(angle)});
  return {Clamp32(static_cast<int64_t>(p.x) + d.x), Clamp32(static_cast<int64_t>(p.y) - d.y)};
}

double VectorAngleD(SkRealPoint a, SkRealPoint b) {
  // Subtracting b.y from a.y makes upward positive. A point straight below gives -pi/2 from atan2,
  // which the next step lifts to three quarters of a turn; coinciding points give 0.
  double angle = std::atan2(a.y - b.y, b.x - a.x);
  if (angle < 0) angle += kTwoPi;
  return angle;
}

double VectorAngle(SkPoint a, SkPoint b) { return VectorAngleD(PointToDPoint(a), PointToDPoint(b)); }

double SnapAngle(double x, double step) {
  double c = step * kTwoPi / 360.0;
  if (c == 0) return x;
  // fmod keeps the sign of x, so both halves need a test. With a step of 15 degrees, 50 leaves 5
  // and falls back to 45, while 53 leaves 8, more than 7.5, and goes up to 60.
  double d = std::fmod(x, c);
  if (d < -c / 2) return (x - c) - d;
  if (d > c / 2) return (x + c) - d;
  return x - d;
}

double SnapDirectionAngle(double dx, double dy, double step) { return SnapAngle(std::atan2(dy, dx), step); }

void ScaleVectorToLength(SkRealPoint* v, double length) {
  double n = std::sqrt(v->x * v->x + v->y * v->y);
  if (n == 0) return;
  v->x *= length / n;
  v->y *= length / n;
}

int PointSideOfLine(SkPoint p, SkPoint a, SkPoint b) {
  int64_t c = (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(p.y) - a.y) -
              (static_cast<int64_t>(b.y) - a.y) * (static_cast<int64_t>(p.x) - a.x);
  // On screen, 1 means left of the direction from a to b and -1 means right of it. For a line
  // running right, a point below gives a positive c and so -1; the quadrant tests further down
  // depend on these signs.
  return c == 0 ? 0 : c < 0 ? 1 : -1;
}

// Compares the directions a to b and c to d: -1 when the second turns clockwise on screen from the
// first, otherwise 1. Parallel directions also give 1, so there is no zero result.
int SegmentTurnSign(SkPoint a, SkPoint b, SkPoint c, SkPoint d) {
  int64_t l = (static_cast<int64_t>(b.y) - a.y) * (static_cast<int64_t>(d.x) - c.x);
  int64_t r = (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(d.y) - c.y);
  return l < r ? -1 : 1;
}

// The caller supplies the length of ab, and the offset is truncated toward zero. From (0, 0)
// towards (30, 40) with length 50, a distance of 10 gives (6, 8); a negative distance goes away
// from b.
void PointAlongSegment(SkPoint a, int32_t distance, SkPoint b, int32_t length, SkPoint* out) {
  if (length == 0) {
    *out = a;
    return;
  }
  out->x = Clamp32(a.x + static_cast<int64_t>(distance) * (static_cast<int64_t>(b.x) - a.x) / length);
  out->y = Clamp32(a.y + static_cast<int64_t>(distance) * (static_cast<int64_t>(b.y) - a.y) / length);
}

// Turns the direction a quarter to the left on screen: with (0, 0), (30, 40), length 50 and
// distance 10 the result is (8, -6).
void PointAcrossSegment(SkPoint a, int32_t distance, SkPoint b, int32_t length, SkPoint* out) {
  if (length == 0) {
    *out = a;
    return;
  }
  out->x = Clamp32(a.x + static_cast<int64_t>(distance) * (static_cast<int64_t>(b.y) - a.y) / length);
  out->y = Clamp32(a.y + static_cast<int64_t>(distance) * (static_cast<int64_t>(a.x) - b.x) / length);
}

// Offsets c, not a, and to the opposite side from PointAcrossSegment: the same segment and
// distance move c by (-8, 6). When a and b are at distance 0, out is left untouched, so callers
// need a value in it beforehand.
void OffsetPerpendicular(SkPoint a, SkPoint b, SkPoint c, int32_t distance, SkPoint* out) {
  int64_t l = Distance(a, b);
  if (l == 0) return;
  out->x = Clamp32(c.x + static_cast<int64_t>(distance) * (static_cast<int64_t>(a.y) - b.y) / l);
  out->y = Clamp32(c.y + static_cast<int64_t>(distance) * (static_cast<int64_t>(b.x) - a.x) / l);
}

void ProjectPointOnLine(SkPoint p, SkPoint a, SkPoint b, SkPoint* out) {
  if (a.x == b.x && a.y == b.y) {
    *out = a;
    return;
  }
  int64_t e = static_cast<int64_t>(b.y) - a.y, f = static_cast<int64_t>(b.x) - a.x;
  // Halving keeps the products small; the direction is all that counts.
  while (e < -200 || e > 200 || f < -200 || f > 200) {
    // Division truncates toward zero, so a run of 1000 by 300 becomes 125 by 37 after three
    // halvings. Changing the limit or the rounding shifts the resulting foot.
    e /= 2;
    f /= 2;
  }
  int64_t g = f * f + e * e;
  if (g == 0) {
    *out = a;
    return;
  }
  // The whole foot is put over the one divisor g, so each coordinate is truncated once, at the
  // end, rather than in separate steps.
  out->x = Clamp32((e * f * (p.y - static_cast<int64_t>(a.y)) + e * e * a.x + f * f * p.x) / g);
  out->y = Clamp32((e * f * (p.x - static_cast<int64_t>(a.x)) + f * f * a.y + e * e * p.y) / g);
}

// v is a displacement, not a position. The normal is (f, e), and the result is that normal scaled
// by its dot product with v over g: for a horizontal ab, v = (3, 4) leaves (0, 4).
void ProjectOntoNormal(SkPoint v, SkPoint a, SkPoint b, SkPoint* out) {
  if (a.x == b.x && a.y == b.y) {
    *out = {0, 0};
    return;
  }
  int64_t e = static_cast<int64_t>(b.x) - a.x, f = static_cast<int64_t>(a.y) - b.y;
  while (e < -200 || e > 200 || f < -200 || f > 200) {
    // The shift rounds negative values down where ProjectPointOnLine's division truncates: -301
    // becomes -151 here and -150 there. The two are not interchangeable if results must stay the
    // same.
    e >>= 1;
    f >>= 1;
  }
  int64_t g = f * f + e * e;
  if (g == 0) {
    *out = {0, 0};
    return;
  }
  out->x = Clamp32(f * (e * v.y + f * v.x) / g);
  out->y = Clamp32(e * (f * v.x + e * v.y) / g);
}

void ReflectPointInLine(double* x, double* y, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  int64_t t = static_cast<int64_t>(bx) - ax, u = static_cast<int64_t>(by) - ay;
  int64_t e = t * t + u * u;
  if (e == 0) return;
  int64_t px = DPointToPoint({*x, *y}).x, py = DPointToPoint({*x, *y}).y;
  int64_t X = px - ax, Y = py - ay;
  // Far points would overflow the 64-bit products; they stay put.
  if (std::llabs(X) > (1LL << 31) || std::llabs(Y) > (1LL << 31)) return;
  // g is t times the dot product of the point's offset with the line's direction; with cubic terms
  // in the coordinates it needs 128 bits. The foot is found from truncated coordinates, then the
  // original doubles are mirrored through it.
  __int128 g = static_cast<__int128>(X) * t * t + static_cast<__int128>(t) * u * Y;
  int64_t footX = ax + static_cast<int64_t>(g / e);
  // The y offset comes from g rather than from the truncated footX, so it does not inherit that
  // truncation. A vertical line has t = 0 and cannot be divided by; its foot lies at the point's
  // own height.
  int64_t j = t != 0 ? static_cast<int64_t>(u * g / (static_cast<__int128>(t) * e)) : Y;
  int64_t footY = ay + j;
  *x = 2.0 * static_cast<double>(footX) - *x;
  *y = 2.0 * static_cast<double>(footY) - *y;
}

int SegmentIntersection(SkPoint p1, SkPoint p2, SkPoint q1, SkPoint q2, SkPoint* out) {
  int64_t dpx = static_cast<int64_t>(p2.x) - p1.x, dpy = static_cast<int64_t>(p2.y) - p1.y;
  int64_t dqx = static_cast<int64_t>(q2.x) - q1.x, dqy = static_cast<int64_t>(q2.y) - q1.y;
  int64_t wx = static_cast<int64_t>(q1.x) - p1.x, wy = static_cast<int64_t>(q1.y) - p1.y;
  int64_t zx = static_cast<int64_t>(q2.x) - p2.x, zy = static_cast<int64_t>(q2.y) - p2.y;
  int64_t den = dqx * dpy - dqy * dpx;
  if (den == 0) return 0;
  int64_t num = dpx * wy - dpy * wx;
  // The limit is INT32_MAX / 1000, so num * 1000 below stays within 32 bits. Halving both keeps
  // their ratio nearly the same, but den may shrink to 0, hence the second test.
  while (num > 2147483 || num < -2147483) {
    num /= 2;
    den /= 2;
  }
  if (den == 0) return 0;
  // t is the position along q in thousandths, truncated, so a crossing within the first thousandth
  // counts as touching the end. The diagonals (0, 0)-(10, 10) and (0, 10)-(10, 0) give 100 * 1000
  // / 200 = 500 and meet at (5, 5).
  int64_t t = num * 1000 / den;
  if (t <= 0 || t >= 1000) return 0;
  int64_t den2 = dqy * dpx - dqx * dpy;
  int64_t num2 = dqx * zy - dqy * zx;
  while (num2 > 2147483 || num2 < -2147483) {
    num2 /= 2;
    den2 /= 2;
  }
  if (den2 == 0) return 0;
  // t2 is the same measure along p, counted back from p2; it serves only to reject crossings
  // outside p, since the point itself is taken from t.
  int64_t t2 = num2 * 1000 / den2;
  if (t2 <= 0 || t2 >= 1000) return 0;
  out->x = Clamp32(q1.x + dqx * t / 1000);
  out->y = Clamp32(q1.y + dqy * t / 1000);
  return 1;
}

// ------------------------------------------------------------------ arcs

int ArcCenterFromChord(SkPoint a, SkPoint b, SkPoint c, SkPoint* centre, int32_t* radius) {
  return ArcCenterFromSagitta(a, c, MidPoint(a, b), centre, radius);
}

int ArcCenterFromSagitta(SkPoint a, SkPoint b, SkPoint m, SkPoint* centre, int32_t* radius) {
  int64_t da = Distance(a, m), db = Distance(b, m);
  if (db == 0) return 0;
  // da is half the chord and db the height of the apex: 40 and 20 give (1600 + 400) / 40 = 50.
  // Very flat arcs, with a radius of 32000 or more, are refused, and centre and radius stay
  // unwritten.
  int64_t r = (da * da + db * db) / (2 * db);
  if (r >= 32000) return 0;
  int64_t lhs = (static_cast<int64_t>(a.y) - m.y) * (static_cast<int64_t>(b.x) - m.x);
  int64_t rhs = (static_cast<int64_t>(b.y) - m.y) * (static_cast<int64_t>(a.x) - m.x);
  int s = lhs >= rhs ? 1 : -1;
  // The longer of the two distances serves as divisor, so it cannot be 0 here. With a = (-40, 0),
  // m = (0, 0) and b = (0, -20), s is -1, the distance passed is (20 - 50) * -1 = 30 and the
  // centre is (0, 30).
  if (da > db)
    PointAcrossSegment(m, static_cast<int32_t>((db - r) * s), a, static_cast<int32_t>(da), centre);
  else
    PointAlongSegment(b, static_cast<int32_t>(r), m, static_cast<int32_t>(db), centre);
  *radius = static_cast<int32_t>(r);
  // The magnitude is the distance from a to the apex b; the sign tells on which side the apex
  // lies.
  return s * Distance(a, b);
}

int ArcPointQuadrant(SkPoint c, const SkRect& R, SkPoint p) {
  if (!Inside(p, static_cast<int64_t>(R.left) - 25, static_cast<int64_t>(R.top) - 25,
              static_cast<int64_t>(R.right) + 25, static_cast<int64_t>(R.bottom) + 25))
    return 0;
  int64_t w = static_cast<int64_t>(R.right) - R.left + 1, h = static_cast<int64_t>(R.bottom) - R.top + 1;
  // Quadrants run clockwise from the upper right: 1 upper right, 2 lower right, 3 lower left, 4
  // upper left. The boxes share their edges and the first match wins, so a point straight right or
  // straight up of the centre is in 1, straight down in 2, straight left in 3.
  if (Inside(p, c.x, c.y, c.x + w, c.y - h)) return 1;
  if (Inside(p, c.x, c.y, c.x + w, c.y + h)) return 2;
  if (Inside(p, c.x, c.y, c.x - w, c.y + h)) return 3;
  if (Inside(p, c.x, c.y, c.x - w, c.y - h)) return 4;
  return 5;
}

int ArcEndQuadrant(Sketch* s, int32_t item) {
  SkPoint a = {0, 0}, b = {0, 0};
  GetObjCtrlPoint(s, item, 1, &a);
  GetObjCtrlPoint(s, item, 2, &b);
  // Sides against the horizontal and the vertical through the first point.
  bool below = PointSideOfLine(b, a, {a.x + 1, a.y}) < 0;
  // The numbering differs from ArcPointQuadrant: here 1 is lower right and 2 upper right. A second
  // point straight above or below the first is not right of it.
  bool right = PointSideOfLine(b, a, {a.x, a.y + 1}) > 0;
  if (right) return below ? 1 : 2;
  return below ? 4 : 3;
}

namespace {

SkRect CentreRect(const SkRect& r, SkPoint* c) {
  RECT q = {r.left, r.top, r.right, r.bottom};
  POINT p;
  QELCalcCenter(&q, &p);
  *c = {p.x, p.y};
  return r;
}

}  // namespace

void CalcCircArcBounds(Sketch* s, int32_t item, SkRect* out) {
  SkPoint S, E, M;
  GetObjCtrlPoint(s, item, 1, &S);
  GetObjCtrlPoint(s, item, 2, &E);
  GetObjCtrlPoint(s, item, 3, &M);
  SkRect R;
  GetObjBounds(s, item, &R);
  SkPoint c;
  CentreRect(R, &c);
  int qs = ArcPointQuadrant(c, R, S), qe = ArcPointQuadrant(c, R, E), qm = ArcPointQuadrant(c, R, M);
  // End points that cannot be placed around the centre fall back to the full rectangle, as does
  // any pairing not handled below, because r starts as R.
  if (qs == 0 || qe == 5 || (qe == 0 && qs == 5)) {
    *out = R;
    return;
  }
  int32_t minX = std::min(S.x, E.x), maxX = std::max(S.x, E.x);
  int32_t minY = std::min(S.y, E.y), maxY = std::max(S.y, E.y);
  auto pair = [&](int a, int b) { return (qs == a && qe == b) || (qs == b && qe == a); };
  SkRect r = R;
  if (qs != qe) {
    // Neighbouring quadrants: the direct arc passes one extreme of the circle, and that side comes
    // from R while the end points give the rest. M on the far side means the arc goes the long way
    // round, so all of R is taken.
    if (pair(1, 2)) {
      r = qm == 3 || qm == 4 ? R : SkRect{minX, minY, R.right, maxY};
    } else if (pair(3, 4)) {
      r = qm == 1 || qm == 2 ? R : SkRect{R.left, minY, maxX, maxY};
    } else if (pair(2, 3)) {
      r = qm == 4 || qm == 1 ? R : SkRect{minX, minY, maxX, R.bottom};
    } else if (pair(1, 4)) {
      r = qm == 2 || qm == 3 ? R : SkRect{minX, R.top, maxX, maxY};
    } else if (pair(1, 3)) {
      // Opposite quadrants: the arc passes two extremes, and M's quadrant tells which two sides
      // come from R.
      r = qm == 2 || qm == 3 ? SkRect{minX, minY, R.right, R.bottom} : SkRect{R.left, R.top, maxX, maxY};
    } else if (pair(2, 4)) {
      r = qm == 3 || qm == 4 ? SkRect{R.left, minY, maxX, R.bottom} : SkRect{minX, R.top, R.right, maxY};
    }
    *out = r;
    return;
  }
  // With both ends in one quadrant the arc is either the short piece between them or nearly the
  // whole circle; M outside the box they span means the latter.
  if (!Inside(M, S.x, S.y, E.x, E.y)) {
    *out = R;
    return;
  }
  // Each side is the end point that lies strictly beyond both other
  // points there, else the rectangle's side.
  auto beyond = [&](int32_t v, int32_t o1, int32_t o2, bool less) {
    return less ? v < o1 && v < o2 : v > o1 && v > o2;
  };
  r.left = beyond(S.x, E.x, M.x, true) ? S.x : beyond(E.x, S.x, M.x, true) ? E.x : R.left;
  r.right = beyond(S.x, E.x, M.x, false) ? S.x : beyond(E.x, S.x, M.x, false) ? E.x : R.right;
  r.top = beyond(S.y, E.y, M.y, true) ? S.y : beyond(E.y, S.y, M.y, true) ? E.y : R.top;
  r.bottom = beyond(S.y, E.y, M.y, false) ? S.y : beyond(E.y, S.y, M.y, false) ? E.y : R.bottom;
  *out = r;
}

void CalcEllipticArcBounds(Sketch* s, int32_t item, SkRect* out) {
  SkPoint S, E;
  GetObjCtrlPoint(s, item, 1, &S);
  GetObjCtrlPoint(s, item, 2, &E);
  SkRect R;
  GetObjBounds(s, item, &R);
  SkPoint c;
  CentreRect(R, &c);
  int32_t kind = SkValidItem(s, item) && SkType(s, item) == kObjArc ? SkRec<SkGraphicRec>(s, item)->arcKind : 0;
  // Kinds 1 and 3 run the other way, so swapping the ends lets a single counter-clockwise walk
  // serve all kinds.
  bool reversed = kind == 1 || kind == 3;
  SkPoint from = reversed ? E : S, to = reversed ? S : E;
  int qf = ArcPointQuadrant(c, R, from), qt = ArcPointQuadrant(c, R, to);
  // Quadrants 0 and 5 must be turned away here: the walk below moves among 1 to 4 and would not
  // end on them.
  if (qf == 0 || qf == 5 || qt == 0 || qt == 5) {
    *out = R;
    return;
  }
  SkRect box = {std::min(S.x, E.x), std::min(S.y, E.y), std::max(S.x, E.x), std::max(S.y, E.y)};
  // Counter-clockwise travel climbs in the right-hand quadrants 1 and 2 and descends in 3 and 4,
  // so the heights of the ends tell a short arc from one that goes all the way round.
  if (qf == qt) {
    bool shortArc;
    // This test reads S before E whatever the arc kind.
    switch (qf) {
      case 1: shortArc = E.y < S.y; break;
      case 2: shortArc = E.y <= S.y; break;
      case 3: shortArc = E.y >= S.y; break;
      default: shortArc = E.y > S.y; break;
    }
    *out = shortArc ? box : R;
    return;
  }
  // Counter-clockwise from qf to qt: 2 -> 1 -> 4 -> 3 -> 2.
  SkRect r = box;
  int q = qf;
  while (q != qt) {
    int next = q == 1 ? 4 : q - 1;
    // Each step between quadrants passes one extreme of the ellipse and pushes that side out to R.
    // From 2 to 4 the walk goes through 1 and takes R's right and top.
    if (q == 2 && next == 1) r.right = R.right;
    if (q == 1 && next == 4) r.top = R.top;
    if (q == 4 && next == 3) r.left = R.left;
    if (q == 3 && next == 2) r.bottom = R.bottom;
    q = next;
  }
  *out = r;
}

// The two points are opposite corners of a rectangle about twice the drag's width and height,
// holding the full ellipse. With R {100, 100, 140, 130}, anchor (100, 100) and p (140, 130), w is
// 41 and h 31, giving (59, 100) and (140, 161). The result uses ArcEndQuadrant's numbering, and
// negative distances move left or down.
int EllipticArcFromDrag(const SkRect& R, SkPoint out[2], SkPoint anchor, SkPoint p) {
  int32_t h = R.bottom - R.top + 1, w = R.right - R.left + 1;
  bool below = PointSideOfLine(p, anchor, {anchor.x + 1, anchor.y}) < 0;
  bool right = PointSideOfLine(p, anchor, {anchor.x, anchor.y + 1}) > 0;
  const double up = DegToRad(90), east = 0;
  if (below && right) {
    out[0] = PolarOffset(anchor, east, -w);
    out[1] = PolarOffset(p, up, -h);
    return 1;
  }
  if (right) {
    out[0] = PolarOffset(PolarOffset(anchor, east, -w), up, 2 * h);
    out[1] = PolarOffset(p, up, -h);
    return 2;
  }
  if (!below) {
    out[0] = PolarOffset(p, up, h);
    out[1] = PolarOffset(anchor, east, w);
    return 3;
  }
  out[0] = PolarOffset(anchor, east, -w);
  out[1] = PolarOffset(PolarOffset(anchor, east, w), up, -2 * h);
  return 4;
}

void RectBorderPointAtAngle(const SkRect& r, int32_t tenths, SkPoint* out) {
  SkPoint c;
  CentreRect(r, &c);
  // The angle is in tenths of a degree: 900 puts the aiming point 200 units straight above the
  // centre.
  SkPoint toward = PolarOffset(c, DegToRad(tenths / 10.0), 200);
  RECT q = {r.left, r.top, r.right, r.bottom};
  POINT o;
  OvalPointToward(&q, POINT{toward.x, toward.y}, &o);
  *out = {o.x, o.y};
}

int32_t RectCenterAngle(const SkRect& r, int32_t* out, SkPoint p) {
  SkPoint c;
  CentreRect(r, &c);
  // The angle is cut, not rounded, to whole tenths of a degree: a point straight below the centre
  // gives 2700, and the centre itself gives 0.
  int32_t a = static_cast<int32_t>(RadToDeg(VectorAngle(c, p)) * 10);
  if (out) *out = a;
  return a;
}

int32_t FixedDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The coordinates are measured as doubles, so their squares cannot wrap; dividing by kFixedOne
  // turns the raw distance into plain units for DoubleToFixed. Offsets of 3.0 and 4.0 give 5.0.
  return DoubleToFixed(CoordDistance(x1, y1, x2, y2) / kFixedOne);
}
