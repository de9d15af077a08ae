// Distances, bearings and segment helpers on integer points.
#include <cmath>
#include <cstdlib>

#include "converter/perception/geometry.h"

namespace {
int g_point_mode = 0;
int (*g_mode_source)() = nullptr;
}  // namespace

int QvxSetPointMode(int16_t mode) {
  if (mode & 0x8000) {
    // Without an installed source the request leaves the current mode as it is.
    if (g_mode_source) g_point_mode = g_mode_source();
  } else {
    g_point_mode = mode;
  }
  return g_point_mode;
}
int QvxPointMode() { return g_point_mode; }
void QvxSetPointModeSource(int (*current_width)()) { g_mode_source = current_width; }

// Never gives less than 1, even for equal points, so QvxBearing can divide by it. The coordinates
// are widened before subtracting, which keeps far-apart points from overflowing.
long double QvxDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  long double dy = static_cast<long double>(y1) - y2;
  long double dx = static_cast<long double>(x1) - x2;
  long double d = std::sqrt(dy * dy + dx * dx);
  return d < 1.0L ? 1.0L : d;
}

long double QvxPointDistance(const QvxPoint& p, const QvxPoint& q) {
  return QvxDistance(p.x, p.y, q.x, q.y);
}

double QvxBearing(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 == x2 && y1 == y2) return 0.0;
  long double dxa = std::fabs(static_cast<long double>(x2) - x1);
  double ratio = static_cast<double>(dxa / QvxDistance(x1, y1, x2, y2));
  // Rounding could push the ratio just above 1, where asin has no result.
  double e = std::asin(ratio > 1.0 ? 1.0 : ratio);
  int64_t dx = static_cast<int64_t>(x2) - x1;
  int64_t dy = static_cast<int64_t>(y2) - y1;
  // e is the angle from the y axis, 0 to a quarter turn, and the signs choose the quadrant: dx =
  // 1, dy = -1 gives pi - pi/4.
  if (dx >= 0 && dy >= 0) return e;
  if (dx >= 0) return kQvxPi - e;
  if (dy < 0) return kQvxPi + e;
  return kQvxTwoPi - e;
}

double QvxPointBearing(const QvxPoint& p, const QvxPoint& q) { return QvxBearing(p.x, p.y, q.x, q.y); }

QvxPoint QvxPointAt(const QvxPoint& p, double bearing, double distance) {
  return QvxPoint{static_cast<int32_t>(p.x + std::trunc(distance * std::sin(bearing))),
                  static_cast<int32_t>(p.y + std::trunc(distance * std::cos(bearing)))};
}

// With how 0 both ends move about the midpoint: (0,0)-(10,0) with extra 4 becomes (-2,0)-(12,0).
// With how 1 p stays and q becomes (14,0). Other values change nothing.
void QvxStretchSegment(int how, QvxPoint* p, QvxPoint* q, int32_t extra) {
  double theta = QvxPointBearing(*p, *q);
  double len = static_cast<double>(QvxPointDistance(*p, *q)) + extra;
  double dx = len * std::sin(theta);
  double dy = len * std::cos(theta);
  if (how == 0) {
    int32_t mx = static_cast<int32_t>((static_cast<int64_t>(p->x) + q->x) / 2);
    int32_t my = static_cast<int32_t>((static_cast<int64_t>(p->y) + q->y) / 2);
    int32_t hx = static_cast<int32_t>(std::trunc(dx / 2));
    int32_t hy = static_cast<int32_t>(std::trunc(dy / 2));
    *p = QvxPoint{mx - hx, my - hy};
    *q = QvxPoint{mx + hx, my + hy};
  } else if (how == 1) {
    *q = QvxPoint{p->x + static_cast<int32_t>(std::trunc(dx)), p->y + static_cast<int32_t>(std::trunc(dy))};
  }
}

// Gives an offset, not a point: the caller adds it to a position. A segment along +y with length
// 10 gives (10, 0).
void QvxPerpendicular(const QvxPoint& p, const QvxPoint& q, int32_t length, QvxPoint* out) {
  double theta = QvxPointBearing(p, q);
  out->x = static_cast<int32_t>(std::trunc(length * std::sin(theta + kQvxHalfPi)));
  out->y = static_cast<int32_t>(std::trunc(length * std::cos(theta + kQvxHalfPi)));
}
