// Plane geometry on integer points.
#include "core/geometry/plane_geometry.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/window_utils.h"

#include <cmath>
#include <cstdlib>

namespace {

// Results that leave the 32-bit range are clamped rather than wrapped.
int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

// a / b rounded half away from zero, with truncating divisions (b > 0).
int64_t RoundDiv(int64_t a, int64_t b) {
  // Adding half of b with the sign of a makes the truncating division round: -7 / 2 becomes (-7 -
  // 1) / 2 = -4, and 5 / 3 becomes (5 + 1) / 3 = 2.
  int64_t s = a <= 0 ? -1 : 1;
  return (a + s * (b / 2)) / b;
}

// Cross product (b - a) x (c - a); wide enough for any coordinates.
__int128 Cross(POINT a, POINT b, POINT c) {
  // Coordinate differences can need 33 bits, so they are taken in 64 bits and their products in
  // 128.
  return __int128(int64_t(b.x) - a.x) * (int64_t(c.y) - a.y) -
         __int128(int64_t(b.y) - a.y) * (int64_t(c.x) - a.x);
}

// Both comparisons are strict, so an end lying exactly on y makes this false.
bool OppositeSides(int32_t a, int32_t b, int32_t y) { return (a < y && b > y) || (a > y && b < y); }

}  // namespace

int32_t XYDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  __int128 dx = int64_t(x1) - x2, dy = int64_t(y1) - y2;
  __int128 sum = dx * dx + dy * dy;
  // The floating root is only an estimate; the two loops below move it to the largest integer
  // whose square does not exceed the sum. The distance is therefore rounded down: (0,0) to (1,1)
  // gives 1.
  long double root = std::sqrt(static_cast<long double>(sum));
  // Exact squares must not lose their root to rounding.
  __int128 r = static_cast<__int128>(root);
  while (r * r > sum) --r;
  while ((r + 1) * (r + 1) <= sum) ++r;
  return Clamp32(r > INT32_MAX ? int64_t(INT32_MAX) : int64_t(r));
}

int32_t PointDistance(POINT a, POINT b) { return XYDistance(a.x, a.y, b.x, b.y); }

double PointDistanceReal(POINT a, POINT b) {
  double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// INT32_MIN has no positive counterpart in 32 bits and gives INT32_MAX.
int32_t QELIntAbs(int32_t n) { return n < 0 ? Clamp32(-int64_t(n)) : n; }

void PointAlongLine(POINT p1, int32_t d, POINT p2, POINT* out) {
  int32_t n = PointDistance(p1, p2);
  // Coinciding points have no direction and would make the divisor zero.
  if (n == 0) {
    *out = p1;
    return;
  }
  // From (0,0) towards (6,8) the length is 10, so d = 5 gives (3,4). A negative d goes backwards
  // from p1, and one above the length goes past p2.
  out->x = Clamp32(p1.x + RoundDiv(int64_t(d) * (int64_t(p2.x) - p1.x), n));
  out->y = Clamp32(p1.y + RoundDiv(int64_t(d) * (int64_t(p2.y) - p1.y), n));
}

void PointPerpendicularToLine(POINT p, int32_t d, POINT q, POINT* out) {
  int32_t n = PointDistance(p, q);
  if (n == 0) {
    *out = p;
    return;
  }
  // The direction (dx, dy) is turned to (dy, -dx). With p (0,0), q (10,0) and d = 5 the result is
  // (0,-5); a negative d gives the other side.
  out->x = Clamp32(p.x + RoundDiv(int64_t(d) * (int64_t(q.y) - p.y), n));
  out->y = Clamp32(p.y + RoundDiv(int64_t(d) * (int64_t(p.x) - q.x), n));
}

int SegmentSides(POINT a, POINT b, POINT c, POINT d) {
  __int128 e = Cross(a, b, c), f = Cross(a, b, d);
  // Tells where c and d lie relative to the line through a and b: 0 when both are on it, -1 when
  // both are strictly on one side, and 1 otherwise, which includes just one of them being on the
  // line.
  if (e == 0 && f == 0) return 0;
  if ((e > 0 && f > 0) || (e < 0 && f < 0)) return -1;
  return 1;
}

int SegmentsCross(POINT p, POINT q, POINT a, POINT b) {
  // Each segment must separate the other's ends. Touching at an end counts as crossing, but
  // segments on one common line do not, since SegmentSides gives 0 for them.
  return SegmentSides(p, q, a, b) == 1 && SegmentSides(a, b, p, q) == 1 ? 1 : 0;
}

int PointInPolygon(POINT p, const POINT* v, int32_t n) {
  if (v == nullptr || n < 3) return 0;
  // A level ray runs from p to x 32767, and the edges it meets are counted.
  POINT r = {32767, p.y};
  int32_t m = n - 1;
  int crossings = 0;
  auto edge = [&](POINT a, POINT b) {
    if (SegmentsCross(p, r, a, b)) ++crossings;
  };
  // The closing edge (V[0], V[m]).
  if (p.y != v[m].y) {
    // A vertex level with p belongs to two edges and must not be counted twice. One of them is
    // skipped, and the other counts only if the neighbouring vertices lie on opposite sides of the
    // ray. Passing through a vertex thus counts once, and merely touching a peak counts zero
    // times.
    if (p.y == v[0].y) {
      if (OppositeSides(v[m].y, v[1].y, p.y)) edge(v[0], v[m]);
    } else {
      edge(v[0], v[m]);
    }
  }
  // The edge (V[m], V[m-1]).
  if (p.y != v[m - 1].y) {
    if (p.y == v[m].y) {
      if (OppositeSides(v[m - 1].y, v[0].y, p.y)) edge(v[m], v[m - 1]);
    } else {
      edge(v[m], v[m - 1]);
    }
  }
  // The loop stops at n - 3 because it reads v[i + 2]; the two edges that meet in V[m] were
  // handled above.
  for (int32_t i = 0; i <= n - 3; ++i) {
    if (p.y == v[i].y) continue;
    if (p.y == v[i + 1].y) {
      if (OppositeSides(v[i].y, v[i + 2].y, p.y)) edge(v[i], v[i + 1]);
    } else {
      edge(v[i], v[i + 1]);
    }
  }
  // An odd count means inside. For the square (0,0) to (10,10) and p (5,5), only the edge at x 10
  // is met, giving 1.
  return crossings & 1;
}

int XYInPolygon(int32_t x, int32_t y, const POINT* v, int32_t n) {
  if (v == nullptr || n < 3) return 0;
  return PointInPolygon(POINT{x, y}, v, n);
}

int RectTouchesPolygon(const RECT* rect, const POINT* v, int32_t n) {
  if (rect == nullptr || v == nullptr || n < 3) return 0;
  // A vertex within the rectangle settles it, which covers a polygon lying wholly inside; the
  // corner test below covers a rectangle lying inside the polygon.
  for (int32_t i = 0; i < n; ++i)
    if (QELPtInRect(v[i], rect)) return 1;
  const POINT corners[4] = {{rect->left, rect->top},
                            {rect->right, rect->top},
                            {rect->left, rect->bottom},
                            {rect->right, rect->bottom}};
  for (const POINT& c : corners)
    if (PointInPolygon(c, v, n)) return 1;
  return 0;
}

int RectInPolygon(const RECT* rect, const POINT* v, int32_t n) {
  if (rect == nullptr || v == nullptr || n < 3) return 0;
  const POINT corners[4] = {{rect->left, rect->top},
                            {rect->right, rect->top},
                            {rect->left, rect->bottom},
                            {rect->right, rect->bottom}};
  for (const POINT& c : corners)
    if (!PointInPolygon(c, v, n)) return 0;
  return 1;
}

int QELXYInRect(int32_t x, int32_t y, const RECT* rect) {
  if (rect == nullptr) return 0;
  RECT r = *rect;
  // PtInRect leaves out the right and bottom edges, so the inclusive rectangle is converted first,
  // on a copy.
  QELToMSRect(&r);
  return PtInRect(&r, POINT{x, y}) ? 1 : 0;
}

int QELRectInRect(const RECT* inner, const RECT* outer) {
  if (inner == nullptr || outer == nullptr) return 0;
  // Shared edges count as inside, so a rectangle contains itself.
  return outer->left <= inner->left && inner->right <= outer->right && outer->top <= inner->top &&
                 inner->bottom <= outer->bottom
             ? 1
             : 0;
}

int QELRectsOverlap(const RECT* a, const RECT* b) {
  if (a == nullptr || b == nullptr) return 0;
  // Only a strict gap separates them, as the edges are inclusive: a right edge of 10 and a left
  // edge of 10 overlap.
  if (a->right < b->left || b->right < a->left || b->bottom < a->top || a->bottom < b->top) return 0;
  return 1;
}

int QELInceptLine(const RECT* rect, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (rect == nullptr) return 0;
  RECT b;
  QELMakeRect(&b, x1, y1, x2, y2);
  // Grown by one on every side, in 64 bits so the edges of the range stay.
  int64_t bl = int64_t(b.left) - 1, bt = int64_t(b.top) - 1, br = int64_t(b.right) + 1,
          bb = int64_t(b.bottom) + 1;
  // The operating system's intersection: right and bottom exclusive.
  int64_t il = std::max<int64_t>(bl, rect->left), ir = std::min<int64_t>(br, rect->right);
  int64_t it = std::max<int64_t>(bt, rect->top), ib = std::min<int64_t>(bb, rect->bottom);
  if (il >= ir || it >= ib) return 0;
  int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
  auto side = [&](int32_t cx, int32_t cy) {
    // Tells on which side of the endless line a corner lies, with points on the line counted as
    // true. A segment of zero length gives true for all corners and so never hits.
    return __int128(dx) * (int64_t(cy) - y1) >= __int128(dy) * (int64_t(cx) - x1);
  };
  bool a = side(rect->left, rect->bottom), c = side(rect->left, rect->top);
  bool d = side(rect->right, rect->bottom), e = side(rect->right, rect->top);
  // Overlapping boxes are not enough. The segment (4,20) to (20,4) shares box area with the
  // rectangle 0, 0, 10, 10, but all four corners lie on one side, so the result is 0.
  return a == c && c == d && d == e ? 0 : 1;
}

int32_t OvalFocalExcess(POINT p, const RECT* rect) {
  int64_t w = QELWidthRect(rect), h = QELHeightRect(rect);
  POINT c = {Clamp32(rect->left + w / 2), Clamp32(rect->top + h / 2)};
  // Half the distance between the foci, from the squared half axes: width 10 and height 6 give the
  // root of 25 - 9, which is 4. Both foci fall on the centre when the sides are equal.
  int64_t f = int64_t(std::sqrt(double(std::llabs(w * w / 4 - h * h / 4))));
  POINT f1, f2;
  int64_t axis;
  if (w > h) {
    f1 = {Clamp32(c.x - f), c.y};
    f2 = {Clamp32(c.x + f), c.y};
    axis = w;
  } else {
    f1 = {c.x, Clamp32(c.y - f)};
    f2 = {c.x, Clamp32(c.y + f)};
    axis = h;
  }
  // On an ellipse the distances to the foci add up to the long axis, so a negative result is
  // inside and a positive one outside. With width 10 and height 6 the centre gives 4 + 4 - 10 =
  // -2.
  return Clamp32(int64_t(PointDistance(p, f1)) + PointDistance(p, f2) - axis);
}

int PointInOval(POINT p, const RECT* rect) {
  if (rect == nullptr) return 0;
  // The distances are rounded down, so a point slightly outside could still reach 0; the bounding
  // test limits that.
  return QELPtInRect(p, rect) && OvalFocalExcess(p, rect) <= 0 ? 1 : 0;
}

void OvalPointToward(const RECT* rect, POINT p, POINT* out) {
  RECT r = *rect;
  r.right -= QELXVirtual(1);
  r.bottom -= QELYVirtual(1);
  POINT c;
  QELCalcCenter(&r, &c);
  int64_t rx = QELWidthRect(&r) / 2, ry = QELHeightRect(&r) / 2;
  if (ry <= 0) {
    *out = c;
    return;
  }
  // Stretching y by rx / ry turns the oval into a circle of radius rx, where the distance from the
  // centre gives the scale factor.
  POINT s = {p.x, Clamp32((int64_t(p.y) - c.y) * rx / ry + c.y)};
  int64_t n = PointDistance(c, s);
  if (n == 0) {
    *out = c;
    return;
  }
  // The factor rx / n is applied to the unstretched offsets, which puts the point back on the
  // oval. With centre (0,0), rx 10, ry 5 and p (0,20), s is (0,40), n is 40 and the result is
  // (0,5).
  out->x = Clamp32((int64_t(p.x) - c.x) * rx / n + c.x);
  out->y = Clamp32((int64_t(p.y) - c.y) * rx / n + c.y);
}
