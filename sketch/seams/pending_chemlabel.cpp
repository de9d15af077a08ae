// Stand-ins until the view's geometry operations land; weak, so the real
// ones win.
#include "sketch/seams/pending_chemlabel.h"

#include <cmath>

__attribute__((weak)) int PointSideOfLine(SkPoint q, SkPoint a, SkPoint b) {
  int64_t l = (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(q.y) - a.y);
  int64_t r = (static_cast<int64_t>(b.y) - a.y) * (static_cast<int64_t>(q.x) - a.x);
  return l == r ? 0 : (l < r ? 1 : -1);
}

__attribute__((weak)) double VectorAngleD(SkRealPoint a, SkRealPoint b) {
  double t = std::atan2(a.y - b.y, b.x - a.x);
  if (t < 0) t += 6.283185308;
  return t;
}

__attribute__((weak)) SkRealPoint PolarOffsetD(SkRealPoint o, double angle, double d) {
  return {o.x + d * std::cos(angle), o.y - d * std::sin(angle)};
}

__attribute__((weak)) double DegToRad(double x) { return x * 6.283185308 / 360; }
__attribute__((weak)) double RadToDeg(double x) { return x * 360 / 6.283185308; }

__attribute__((weak)) void ScaleVectorToLength(SkRealPoint* v, double length) {
  if (!v) return;
  double d = std::hypot(v->x, v->y);
  if (d == 0) return;
  v->x = v->x * length / d;
  v->y = v->y * length / d;
}
