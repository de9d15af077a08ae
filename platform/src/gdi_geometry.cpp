// Rasterising shapes into coverage masks: polygons, rounded rectangles and
// ellipses, discs, one-pixel lines with dash patterns and wide strokes.
#include "gdi_raster.h"

#include <algorithm>
#include <cmath>

namespace voka {
namespace {

// Turns shapes into pixels of a Mask by testing pixel centres, so a pixel belongs to a shape when
// its centre does. Polygons, rounded rectangles and discs work row by row and hand each run to
// SpanCentres, which clips it to the mask. Thin lines step along their longer axis instead and
// carry the dash phase in the LineStyle from one segment to the next. Wide strokes are assembled
// from filled quads, triangles and discs for segments, caps and joins, with StrokePath first
// cutting the path into separate pieces when there is a dash pattern.
struct Crossing {
  double x;
  int dir;
};

// Pixels whose centre x + 0.5 lies in [xa, xb).
void SpanCentres(Mask& m, int64_t y, double xa, double xb) {
  if (!(xb > xa)) return;
  // For xa = 1.5 and xb = 4.5 this gives 1 and 4, so pixels 1, 2 and 3 are set. The right end is
  // exclusive, so two spans that meet at the same x share no pixel and leave none out. Clipping is
  // done on doubles, before the conversion to integers.
  double lo = std::ceil(xa - 0.5), hi = std::ceil(xb - 0.5);
  lo = std::max(lo, double(m.x0));
  hi = std::min(hi, double(m.x0 + m.w));
  if (hi <= lo) return;
  m.SetSpan(y, int64_t(lo), int64_t(hi));
}

}  // namespace

void FillPolygons(Mask& m, const std::vector<std::vector<DPoint>>& polys, bool winding) {
  if (m.Empty()) return;
  double ymin = 1e300, ymax = -1e300;
  for (const auto& p : polys)
    for (const DPoint& q : p) {
      ymin = std::min(ymin, q.y);
      ymax = std::max(ymax, q.y);
    }
  // Still in the starting order only when there were no points at all.
  if (ymin > ymax) return;
  // The row range is a little generous; the test against each edge below decides what is really
  // covered.
  int64_t ya = std::max<int64_t>(m.y0, int64_t(std::floor(ymin - 0.5)));
  int64_t yb = std::min<int64_t>(m.y0 + m.h, int64_t(std::ceil(ymax)) + 1);
  std::vector<Crossing> xs;
  for (int64_t y = ya; y < yb; ++y) {
    double yc = double(y) + 0.5;
    xs.clear();
    for (const auto& p : polys) {
      size_t n = p.size();
      if (n < 2) continue;
      for (size_t i = 0; i < n; ++i) {
        const DPoint& a = p[i];
        const DPoint& b = p[(i + 1) % n];
        // Horizontal edges never cross a row centre line, and skipping them also avoids dividing
        // by zero below.
        if (a.y == b.y) continue;
        bool down = a.y < b.y;
        double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
        // The upper end is included and the lower one is not, so a vertex lying exactly on the
        // centre line between two descending edges counts once, and crossings stay paired.
        if (yc < y0 || yc >= y1) continue;
        double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
        xs.push_back({x, down ? 1 : -1});
      }
    }
    if (xs.size() < 2) continue;
    std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    if (!winding) {
      // Alternate fill takes crossings in pairs: inside from the first to the second, outside
      // until the third.
      for (size_t i = 0; i + 1 < xs.size(); i += 2) SpanCentres(m, y, xs[i].x, xs[i + 1].x);
    } else {
      int w = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        // The running sum of edge directions is the winding number to the right of this crossing.
        // Two nested squares drawn the same way round give 1, 2, 1, 0, so the inner one is filled
        // too; drawn in opposite ways they give 1, 0, 1, 0 and leave a hole.
        w += xs[i].dir;
        if (w != 0) SpanCentres(m, y, xs[i].x, xs[i + 1].x);
      }
    }
  }
}

void FillRoundRect(Mask& m, double l, double t, double r, double b, double rx, double ry) {
  if (m.Empty() || !(r > l) || !(b > t)) return;
  // Radii are limited to half the size. At that limit the shape is an ellipse, and a zero radius
  // gives a plain rectangle. The check above ensures that the upper bound of the clamp is
  // positive.
  rx = std::clamp(rx, 0.0, (r - l) / 2);
  ry = std::clamp(ry, 0.0, (b - t) / 2);
  int64_t ya = std::max<int64_t>(m.y0, int64_t(std::floor(t)) - 1);
  int64_t yb = std::min<int64_t>(m.y0 + m.h, int64_t(std::ceil(b)) + 1);
  for (int64_t y = ya; y < yb; ++y) {
    double yc = double(y) + 0.5;
    if (yc < t || yc >= b) continue;
    double inset = 0;
    if (ry > 0 && rx > 0) {
      double dy = 0;
      if (yc < t + ry) dy = (t + ry) - yc;
      else if (yc > b - ry) dy = yc - (b - ry);
      if (dy > 0) {
        // Solves the corner ellipse for this row. With rx = ry = 10 and dy = 6, f is 0.64, its
        // root 0.8, and the row is drawn in by 10 - 8 = 2 on each side.
        double f = 1.0 - (dy / ry) * (dy / ry);
        if (f < 0) continue;
        inset = rx - rx * std::sqrt(f);
      }
    }
    // Centres inside the closed curve: a tiny allowance keeps the extreme
    // columns of exact fits.
    SpanCentres(m, y, l + inset - 1e-9, r - inset + 1e-9);
  }
}

void FillDisc(Mask& m, double cx, double cy, double radius) {
  if (m.Empty() || !(radius > 0)) return;
  int64_t ya = std::max<int64_t>(m.y0, int64_t(std::floor(cy - radius)) - 1);
  int64_t yb = std::min<int64_t>(m.y0 + m.h, int64_t(std::ceil(cy + radius)) + 1);
  for (int64_t y = ya; y < yb; ++y) {
    double dy = double(y) + 0.5 - cy;
    double f = radius * radius - dy * dy;
    if (f < 0) continue;
    double hw = std::sqrt(f);
    // The allowance is only on the right because SpanCentres already includes a centre on the left
    // end. With cx = 5.5, radius 5 and dy = 3, hw is 4 and the row runs from 1.5 to 9.5; the
    // allowance keeps pixel 9, so the disc stays symmetric.
    SpanCentres(m, y, cx - hw, cx + hw + 1e-9);
  }
}

// Keeps the set pixels of f that have an unset neighbour to the left, right, above or below;
// diagonal neighbours do not count. The bits array is indexed from the mask's own corner, while
// Get takes absolute coordinates. out must not be f itself, since its bits are cleared before f is
// read.
void Boundary(const Mask& f, Mask* out) {
  out->x0 = f.x0;
  out->y0 = f.y0;
  out->w = f.w;
  out->h = f.h;
  out->bits.assign(f.bits.size(), 0);
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      if (!f.bits[(size_t)y * f.w + x]) continue;
      int ax = f.x0 + x, ay = f.y0 + y;
      if (!f.Get(ax - 1, ay) || !f.Get(ax + 1, ay) || !f.Get(ax, ay - 1) || !f.Get(ax, ay + 1))
        out->bits[(size_t)y * f.w + x] = 1;
    }
}

// ------------------------------------------------------------ thin lines
namespace {
// Run lengths in steps along the line, starting with a drawn run and alternating with gaps. An
// even number of entries keeps that alternation intact when the pattern repeats.
const uint8_t kDash[] = {18, 6};
const uint8_t kDot[] = {3, 3};
const uint8_t kDashDot[] = {9, 6, 3, 6};
const uint8_t kDashDotDot[] = {9, 3, 3, 3, 3, 3};
const uint8_t kAlternate[] = {1, 1};

// Rounds down for negative quotients too, where C++ division goes towards zero: -3 / 2 is -1 in
// C++ and -2 here. ThinLine needs this so that rounding is the same on both sides of zero.
int64_t FloorDiv(__int128 a, __int128 b) {
  __int128 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return int64_t(q);
}
}  // namespace

// The style points into the static tables above, so there is nothing to free. Styles without a
// table keep the default LineStyle.
LineStyle StyleFor(int pen_style) {
  LineStyle s;
  auto set = [&s](const uint8_t* v, int n) {
    s.lengths = v;
    s.count = n;
    s.period = 0;
    for (int i = 0; i < n; ++i) s.period += v[i];
  };
  switch (pen_style & PS_STYLE_MASK) {
    case PS_DASH: set(kDash, 2); break;
    case PS_DOT: set(kDot, 2); break;
    case PS_DASHDOT: set(kDashDot, 4); break;
    case PS_DASHDOTDOT: set(kDashDotDot, 6); break;
    case PS_ALTERNATE: set(kAlternate, 2); break;
    default: break;
  }
  return s;
}

bool LineStyle::On() const {
  if (lengths == nullptr || period <= 0) return true;
  // With kDash the period is 24. Position 20 passes the run of 18 with 2 left, which falls in the
  // gap of 6; position 26 wraps to 2 and is drawn.
  int64_t p = pos % period;
  for (int i = 0; i < count; ++i) {
    if (p < lengths[i]) return (i % 2) == 0;
    p -= lengths[i];
  }
  return true;
}

void ThinLine(Mask* on, Mask* gap, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
              LineStyle* style, bool include_end) {
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  bool xmajor = adx >= ady;
  int64_t n = xmajor ? adx : ady;  // pixels from the start, end excluded
  int64_t last = include_end ? n : n - 1;
  int64_t base_pos = style != nullptr ? style->pos : 0;
  if (last >= 0) {
    // Only the steps whose major coordinate falls in the mask are walked.
    int64_t lo = 0, hi = last;
    int64_t s = xmajor ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
    int64_t m0 = xmajor ? on->x0 : on->y0;
    int64_t m1 = m0 + (xmajor ? on->w : on->h) - 1;
    int64_t start = xmajor ? x0 : y0;
    // Converts the mask's extent into step numbers. Starting at -100 towards a mask covering 0 to
    // 49, steps 100 to 149 remain; starting at 60 and going down, 11 to 60.
    if (s > 0) {
      lo = std::max(lo, m0 - start);
      hi = std::min(hi, m1 - start);
    } else {
      lo = std::max(lo, start - m1);
      hi = std::min(hi, start - m0);
    }
    for (int64_t i = lo; i <= hi; ++i) {
      int64_t x, y;
      // Reached only when include_end is set; a zero-length line has no major axis to divide by.
      if (n == 0) {
        x = x0;
        y = y0;
      } else if (xmajor) {
        x = x0 + s * i;
        // The nearest minor coordinate, with halves going to the larger value. For dx = 4 and dy =
        // 2, steps 0 to 3 give offsets 0, 1, 1, 2. The 128-bit product leaves room for very long
        // lines.
        y = y0 + FloorDiv(__int128(2) * i * dy + adx, __int128(2) * adx);
      } else {
        y = y0 + s * i;
        x = x0 + FloorDiv(__int128(2) * i * dx + ady, __int128(2) * ady);
      }
      bool dash_on = true;
      if (style != nullptr) {
        // Computed from the step number rather than counted up, because clipping may have skipped
        // the first steps.
        style->pos = base_pos + i;
        dash_on = style->On();
      }
      if (dash_on)
        on->Set(x, y);
      else if (gap != nullptr)
        gap->Set(x, y);
    }
  }
  // Advances by the whole length, even where the line was clipped, so the next segment starts in
  // the phase of the shared end point.
  if (style != nullptr) style->pos = base_pos + n;
}

// ----------------------------------------------------------- wide lines
namespace {

void Quad(Mask& m, DPoint a, DPoint b, DPoint c, DPoint d) {
  // With nonzero winding the corners may run in either direction.
  FillPolygons(m, {{a, b, c, d}}, true);
}

void StrokeSegments(Mask& m, const std::vector<DPoint>& pts, bool closed, const StrokeStyle& st) {
  size_t n = pts.size();
  if (n == 0) return;
  double h = st.width / 2;
  // Drop repeated points; a single point is a dot with round or square caps.
  std::vector<DPoint> p;
  // Near-equal neighbours are merged because the unit vectors below divide by the segment length.
  for (const DPoint& q : pts)
    if (p.empty() || std::hypot(q.x - p.back().x, q.y - p.back().y) > 1e-9) p.push_back(q);
  if (closed && p.size() > 1 && std::hypot(p[0].x - p.back().x, p[0].y - p.back().y) < 1e-9)
    p.pop_back();
  if (p.size() == 1) {
    if (st.cap == PS_ENDCAP_ROUND) FillDisc(m, p[0].x, p[0].y, h);
    else if (st.cap == PS_ENDCAP_SQUARE)
      Quad(m, {p[0].x - h, p[0].y - h}, {p[0].x + h, p[0].y - h}, {p[0].x + h, p[0].y + h},
           {p[0].x - h, p[0].y + h});
    return;
  }
  size_t segs = closed ? p.size() : p.size() - 1;
  for (size_t i = 0; i < segs; ++i) {
    DPoint a = p[i], b = p[(i + 1) % p.size()];
    double len = std::hypot(b.x - a.x, b.y - a.y);
    double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    // The normal scaled to half the width. From (0,0) to (10,0) with width 4 it is (0,2), so the
    // quad covers y from -2 to 2; square caps on both ends stretch x to -2 to 12.
    double nx = -uy * h, ny = ux * h;
    double ea = 0, eb = 0;
    if (!closed && st.cap == PS_ENDCAP_SQUARE) {
      if (i == 0) ea = h;
      if (i + 1 == segs) eb = h;
    }
    DPoint a2 = {a.x - ux * ea, a.y - uy * ea}, b2 = {b.x + ux * eb, b.y + uy * eb};
    Quad(m, {a2.x + nx, a2.y + ny}, {b2.x + nx, b2.y + ny}, {b2.x - nx, b2.y - ny},
         {a2.x - nx, a2.y - ny});
  }
  if (!closed && st.cap == PS_ENDCAP_ROUND) {
    FillDisc(m, p.front().x, p.front().y, h);
    FillDisc(m, p.back().x, p.back().y, h);
  }
  // Joins at the inner vertices (every vertex of a closed figure).
  size_t first = closed ? 0 : 1, end = closed ? p.size() : p.size() - 1;
  for (size_t i = first; i < end; ++i) {
    DPoint v = p[i];
    DPoint a = p[(i + p.size() - 1) % p.size()], b = p[(i + 1) % p.size()];
    if (st.join == PS_JOIN_ROUND) {
      FillDisc(m, v.x, v.y, h);
      continue;
    }
    double l1 = std::hypot(v.x - a.x, v.y - a.y), l2 = std::hypot(b.x - v.x, b.y - v.y);
    double u1x = (v.x - a.x) / l1, u1y = (v.y - a.y) / l1;
    double u2x = (b.x - v.x) / l2, u2y = (b.y - v.y) / l2;
    DPoint n1 = {-u1y * h, u1x * h}, n2 = {-u2y * h, u2x * h};
    // Both sides; the inner one lies inside the segments already.
    for (int side = -1; side <= 1; side += 2) {
      DPoint p1 = {v.x + side * n1.x, v.y + side * n1.y};
      DPoint p2 = {v.x + side * n2.x, v.y + side * n2.y};
      bool mitred = false;
      if (st.join == PS_JOIN_MITER) {
        double cosang = u1x * u2x + u1y * u2y;  // angle between directions
        // Half-angle formula. The miter tip lies h / half from the vertex: for a right-angle turn
        // half is about 0.707 and the tip is 1.41 h away. The limit of 0.1 below caps that
        // distance at 10 h.
        double half = std::sqrt(std::max(0.0, (1 + cosang) / 2));  // cos of half the turn
        if (half > 0.1) {  // miter limit 10
          double mx = (n1.x + n2.x) * side, my = (n1.y + n2.y) * side;
          double ml = std::hypot(mx, my);
          if (ml > 1e-12) {
            double len = h / half;
            DPoint mp = {v.x + mx / ml * len, v.y + my / ml * len};
            Quad(m, v, p1, mp, p2);
            mitred = true;
          }
        }
      }
      // Bevel: the triangle between the vertex and the two segment corners. It also serves miters
      // that are too sharp or whose direction vanishes.
      if (!mitred) FillPolygons(m, {{v, p1, p2}}, true);
    }
  }
}

}  // namespace

void StrokePath(Mask& m, const std::vector<DPoint>& pts, bool closed, const StrokeStyle& st) {
  if (m.Empty() || pts.empty()) return;
  if (st.dashes.empty()) {
    StrokeSegments(m, pts, closed, st);
    return;
  }
  double period = 0;
  for (double d : st.dashes) period += d;
  if (!(period > 0)) {
    StrokeSegments(m, pts, closed, st);
    return;
  }
  std::vector<DPoint> path = pts;
  if (closed && !pts.empty()) path.push_back(pts.front());
  // Walk the path, cutting it into dashes.
  size_t di = 0;
  double left = st.dashes[0];
  bool on = true;
  std::vector<DPoint> cur;
  if (!path.empty()) cur.push_back(path[0]);
  int guard = 0;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    DPoint a = path[i], b = path[i + 1];
    double len = std::hypot(b.x - a.x, b.y - a.y), t = 0;
    // With dashes {3, 2} and a segment of length 9, cuts fall at 3, 5 and 8. The remaining 1 is
    // taken off the gap of 2, so the next segment starts with 1 of gap left.
    while (len - t > left) {
      if (++guard > 100000) return;  // a dash pattern far finer than the figure
      t += left;
      DPoint q = {a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len};
      if (on) {
        cur.push_back(q);
        // Each dash is stroked as an open path, so it gets its own caps, and joins where it bends
        // round a vertex.
        StrokeSegments(m, cur, false, st);
      }
      cur.clear();
      cur.push_back(q);
      // Toggled separately from the index, so a list with an odd count swaps roles on each pass:
      // {5} means 5 drawn, 5 skipped.
      on = !on;
      di = (di + 1) % st.dashes.size();
      left = st.dashes[di];
    }
    left -= len - t;
    if (on) cur.push_back(b);
    else {
      cur.clear();
      cur.push_back(b);
    }
  }
  // The last dash is usually cut short by the end of the path and has not been stroked in the
  // loop.
  if (on && cur.size() > 1) StrokeSegments(m, cur, false, st);
}

}  // namespace voka
