// The spline curve: centring, solving the spline system against the factor
// table in truncating integer steps, the Bezier form of the control
// polygon and adaptive flattening.
#include "core/geometry/splines.h"

#include "core/drawing/drawing_layer.h"
#include "core/geometry/spline_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Draws or measures a smooth curve through the caller's points. Each entry point checks the count,
// has Centre choose the points to work on and solves for control points whose joints fall on the
// given points. These become Bezier segments, which Flatten cuts into lines for Emit. Emit draws a
// line or only widens the bounds, as the shared state says. That single state also holds the
// offset, the work arrays and the skip flags, so calls must not overlap.
constexpr int kMinPoints = 3;
constexpr int kMaxPoints = 50;
constexpr int kWork = 52;
constexpr int32_t kCentreLimit = 14000;
// Halving depth at which a segment is drawn straight whatever its bend:
// integer halving reaches single points long before.
constexpr int kMaxDepth = 24;

struct Pt {
  int64_t x;
  int64_t y;
};

struct SplineState {
  Pt offset = {0, 0};
  std::vector<POINT> centred;  // reused between calls
  Pt rel[kWork];
  Pt rhs[kWork];
  Pt ctl[kWork];
  bool measuring = false;
  int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  // DrawOpenBSpline clears this flag once it has left out a segment; skip_last stays set until an
  // entry point resets it.
  bool skip_first = false;
  bool skip_last = false;
};

SplineState& State() {
  static SplineState s;
  return s;
}

int64_t Trunc(double v) { return int64_t(std::trunc(v)); }

// Points to work on: the caller's, or a copy moved near the origin when
// coordinates are large.
const POINT* Centre(const POINT* p, int32_t count) {
  SplineState& s = State();
  s.offset = {0, 0};
  int64_t min_x = p[0].x, max_x = p[0].x, min_y = p[0].y, max_y = p[0].y;
  for (int32_t i = 1; i < count; ++i) {
    min_x = std::min<int64_t>(min_x, p[i].x), max_x = std::max<int64_t>(max_x, p[i].x);
    min_y = std::min<int64_t>(min_y, p[i].y), max_y = std::max<int64_t>(max_y, p[i].y);
  }
  if (max_x <= kCentreLimit && max_y <= kCentreLimit) return p;
  // With at most 50 points the first allocation of 100 entries serves later calls as well.
  size_t want = s.centred.empty() ? size_t(std::max(100, count)) : size_t(count) + 1;
  if (s.centred.size() < size_t(count)) s.centred.resize(want);
  // Emit adds this midpoint back. For x from 20000 to 30000 it is 25000, and the work is done on
  // -5000 to 5000.
  s.offset = {min_x + ((max_x - min_x) >> 1), min_y + ((max_y - min_y) >> 1)};
  for (int32_t i = 0; i < count; ++i)
    s.centred[size_t(i)] = {int32_t(p[i].x - s.offset.x), int32_t(p[i].y - s.offset.y)};
  return s.centred.data();
}

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void Emit(Pt a, Pt b) {
  SplineState& s = State();
  a.x += s.offset.x, a.y += s.offset.y;
  b.x += s.offset.x, b.y += s.offset.y;
  if (s.measuring) {
    for (const Pt& p : {a, b}) {
      s.min_x = std::min(s.min_x, p.x), s.max_x = std::max(s.max_x, p.x);
      s.min_y = std::min(s.min_y, p.y), s.max_y = std::max(s.max_y, p.y);
    }
    return;
  }
  QELMoveTo(Clamp32(a.x), Clamp32(a.y));
  QELLineTo(Clamp32(b.x), Clamp32(b.y));
}

// Halves before adding, so two odd values lose one: 3 and 5 give 1 + 2 = 3, not 4.
Pt Half(Pt a, Pt b) { return {(a.x >> 1) + (b.x >> 1), (a.y >> 1) + (b.y >> 1)}; }

// Splits the segment at its middle until it is nearly flat. d1 and d2 are twice the areas of the
// triangles p0 p1 p2 and p0 p3 p2, so points on one line give 0 and a single line. Both halves
// share p0123, which keeps the chain of lines unbroken.
void Flatten(Pt p0, Pt p1, Pt p2, Pt p3, int depth = 0) {
  int64_t d1 = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
  int64_t d2 = (p3.x - p0.x) * (p2.y - p0.y) - (p3.y - p0.y) * (p2.x - p0.x);
  if (std::llabs(d1) + std::llabs(d2) > 256 && depth < kMaxDepth) {
    Pt p01 = Half(p0, p1), p12 = Half(p1, p2), p23 = Half(p2, p3);
    Pt p012 = Half(p01, p12), p123 = Half(p12, p23), p0123 = Half(p012, p123);
    Flatten(p0, p01, p012, p0123, depth + 1);
    Flatten(p0123, p123, p23, p3, depth + 1);
    return;
  }
  Emit(p0, p3);
}

Pt Third(Pt a, Pt b) { return {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3}; }
// Multiplies before dividing: a distance of 5 gives 10 / 3 = 3, where 2 * (5 / 3) would give 2.
Pt TwoThirds(Pt a, Pt b) { return {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3}; }

// Needs last >= first + 1, or k - 1 never meets last. Segments run from the far joint back to the
// near one; the flatness test is not symmetric, so reversing them could move the splits.
void DrawOpenBSpline(const Pt* c, int first, int last) {
  SplineState& s = State();
  Pt j = c[first];
  Pt t1 = Third(j, c[first + 1]), t2 = TwoThirds(j, c[first + 1]);
  Pt b = c[first + 1];
  int k = first + 2;
  while (k - 1 != last) {
    Pt u1 = Third(b, c[k]), u2 = TwoThirds(b, c[k]);
    // The joint comes to (C0 + 4 C1 + C2) / 6, which Solve has made equal to the given point. For
    // control values 0, 135, 0 both inner points are 90, and so is the joint.
    Pt m = {(t2.x + u1.x) >> 1, (t2.y + u1.y) >> 1};
    if (!s.skip_first)
      Flatten(m, t2, t1, j);
    else
      s.skip_first = false;
    j = m, t1 = u1, t2 = u2, b = c[k];
    ++k;
  }
  if (!s.skip_last) Flatten(b, t2, t1, j);
}

void DrawClosedBSpline(const Pt* c, int first, int last) {
  int n = last - first + 1;
  // Wraps the index both ways; adding n turns the -1 before the first point into n - 1.
  auto at = [&](int i) { return c[first + ((i - first) % n + n) % n]; };
  auto joint = [&](int i) {
    Pt prev = at(i - 1), cur = at(i), next = at(i + 1);
    Pt a = TwoThirds(prev, cur), b = Third(cur, next);
    return Pt{(a.x + b.x) >> 1, (a.y + b.y) >> 1};
  };
  for (int i = first; i <= last; ++i) {
    Pt cur = at(i), next = at(i + 1);
    Flatten(joint(i), Third(cur, next), TwoThirds(cur, next), joint(i + 1));
  }
}

// Solves in place, x and y apart: forward elimination, the last row, then back substitution. Each
// product and quotient is truncated, so reordering steps changes results. Open with c = 2 and 100,
// 100: r[1] = 100 - 25 = 75, then 75 / 3.75 = 20; r[0] = 25 - 5 = 20.
void Solve(Pt* r, int c, bool closed) {
  if (c < 1) return;
  const float* t = SplineFactorTable();
  const float* L = t;
  const float* D = t + kSplineRun;
  const float* E = t + 2 * kSplineRun;
  const float* F = t + 3 * kSplineRun;
  const float* G = t + 4 * kSplineRun;
  auto mul = [](int64_t v, float f) { return Trunc(double(v) * double(f)); };
  auto div = [](int64_t v, float f) { return Trunc(double(v) / double(f)); };
  for (int64_t Pt::*axis : {&Pt::x, &Pt::y}) {
    for (int i = 1; i <= c - 2; ++i) r[i].*axis -= mul(r[i - 1].*axis, L[i]);
    int64_t& last = r[c - 1].*axis;
    if (!closed) {
      if (c >= 2) last -= mul(r[c - 2].*axis, L[c - 1]);
      last = div(last, D[c - 1]);
    } else {
      // In a closed curve the first and last points are neighbours, so the last row has entries in
      // the earlier columns too and needs its own multipliers and pivot.
      for (int j = 0; j <= c - 3; ++j) last -= mul(r[j].*axis, E[j]);
      if (c >= 2) last -= mul(r[c - 2].*axis, F[c - 1]);
      last = div(last, G[c - 1]);
    }
    for (int i = c - 2; i >= 0; --i) {
      r[i].*axis = div(r[i].*axis, D[i]) - mul(r[i + 1].*axis, L[i + 1]);
      if (closed) r[i].*axis -= mul(r[c - 1].*axis, E[i]);
    }
  }
}

Pt Minimum(const POINT* p, int s, int e) {
  Pt m = {p[s].x, p[s].y};
  for (int i = s + 1; i <= e; ++i) m.x = std::min<int64_t>(m.x, p[i].x), m.y = std::min<int64_t>(m.y, p[i].y);
  return m;
}

void OpenSplineThrough(const POINT* p, int s, int e) {
  SplineState& st = State();
  int n = e - s;
  if (n < 2 || n >= kWork - 1) return;
  Pt mn = Minimum(p, s, e);
  for (int i = 0; i <= n; ++i) st.rel[i] = {p[s + i].x - mn.x, p[s + i].y - mn.y};
  for (int j = 0; j <= n - 2; ++j) st.rhs[j] = {6 * st.rel[1 + j].x, 6 * st.rel[1 + j].y};
  // The end points are known, so their terms move to the right-hand side. With three points both
  // land in rhs[0]: y values 0, 90, 0 give 540, and 540 / 4 = 135.
  st.rhs[0].x -= st.rel[0].x, st.rhs[0].y -= st.rel[0].y;
  st.rhs[n - 2].x -= st.rel[n].x, st.rhs[n - 2].y -= st.rel[n].y;
  Solve(st.rhs, n - 1, false);
  st.ctl[0] = st.rel[0];
  for (int i = 1; i < n; ++i) st.ctl[i] = st.rhs[i - 1];
  st.ctl[n] = st.rel[n];
  for (int i = 0; i <= n; ++i) st.ctl[i].x += mn.x, st.ctl[i].y += mn.y;
  DrawOpenBSpline(st.ctl, 0, n);
}

void ClosedSplineThrough(const POINT* p, int s, int e) {
  SplineState& st = State();
  int n = e - s + 1;
  if (n < 3 || n > kWork) return;
  Pt mn = Minimum(p, s, e);
  for (int i = 0; i < n; ++i) st.rhs[i] = {6 * (p[s + i].x - mn.x), 6 * (p[s + i].y - mn.y)};
  Solve(st.rhs, n, true);
  for (int i = 0; i < n; ++i) st.ctl[i] = {st.rhs[i].x + mn.x, st.rhs[i].y + mn.y};
  DrawClosedBSpline(st.ctl, 0, n - 1);
}

bool CountOk(const POINT* p, int32_t count) { return p != nullptr && count >= kMinPoints && count <= kMaxPoints; }

}  // namespace

void DrawSpline(const POINT* points, int32_t count, int closed) {
  if (!CountOk(points, count)) return;
  SplineState& s = State();
  s.skip_first = s.skip_last = false;
  const POINT* p = Centre(points, count);
  if (closed)
    ClosedSplineThrough(p, 0, count - 1);
  else
    OpenSplineThrough(p, 0, count - 1);
}

void GetSplineBounds(RECT* rect, const POINT* points, int32_t count, int closed) {
  if (rect == nullptr || !CountOk(points, count)) return;
  SplineState& s = State();
  const POINT* p = Centre(points, count);
  s.measuring = true;
  s.min_x = s.min_y = 32000;
  s.max_x = s.max_y = -32000;
  s.skip_first = s.skip_last = false;
  if (closed)
    ClosedSplineThrough(p, 0, count - 1);
  else
    OpenSplineThrough(p, 0, count - 1);
  QELMakeRect(rect, Clamp32(s.min_x), Clamp32(s.min_y), Clamp32(s.max_x), Clamp32(s.max_y));
  // Left set, this would make later drawing calls measure instead of draw.
  s.measuring = false;
}

void DrawSplinePart(const POINT* points, int32_t count, int32_t index, int closed) {
  if (!CountOk(points, count) || index < 0 || index >= count) return;
  SplineState& s = State();
  int start, end;
  // The window is solved as an open curve of its own, which strays from the full curve near a cut
  // end, so the segment there is left out. Index 4 of 10 solves points 1 to 7 and draws from 2 to
  // 6.
  if (index >= 3) {
    s.skip_first = true;
    start = index - 3;
  } else {
    s.skip_first = false;
    start = 0;
  }
  if (index <= count - 4) {
    s.skip_last = true;
    end = index + 3;
  } else {
    s.skip_last = false;
    end = count - 1;
  }
  // Centres on all points, not just the window, so the offset is the one DrawSpline uses.
  const POINT* p = Centre(points, count);
  if (!closed) {
    OpenSplineThrough(p, start, end);
  } else if (index > 3 && index < count - 4) {
    s.skip_first = s.skip_last = true;
    OpenSplineThrough(p, index - 3, index + 3);
  } else {
    s.skip_first = s.skip_last = false;
    ClosedSplineThrough(p, 0, count - 1);
  }
  s.skip_first = s.skip_last = false;
}
