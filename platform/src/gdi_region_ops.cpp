// Region arithmetic by bands: the plane is cut at every top and bottom of
// both operands, and within each band the x-intervals are combined.
#include "gdi_region_ops.h"

#include "platform/gdi.h"

#include <algorithm>

namespace voka {
namespace {

// Combines two rectangle lists band by band. RegionCombineRects collects the distinct tops and
// bottoms of the non-empty rectangles; between two neighbouring ones no rectangle starts or ends,
// so BandIntervals can reduce each operand to sorted x-intervals. The x-range is cut in the same
// way, and Apply decides each piece from whether it lies Inside either operand. Equal bands that
// touch are then joined, and RegionNormalize is the same run with an empty second list.
struct Interval {
  LONG a;
  LONG b;
};

// Sorted, merged x-intervals of the rectangles covering band [y0, y1).
std::vector<Interval> BandIntervals(const std::vector<RECT>& rs, LONG y0, LONG y1) {
  std::vector<Interval> v;
  for (const RECT& r : rs)
    if (r.top <= y0 && r.bottom >= y1 && r.left < r.right) v.push_back({r.left, r.right});
  std::sort(v.begin(), v.end(), [](const Interval& p, const Interval& q) { return p.a < q.a; });
  std::vector<Interval> out;
  for (const Interval& i : v) {
    // Touching intervals merge too: 0..5 and 5..9 become 0..9. The maximum is needed because a
    // later interval may end within an earlier one.
    if (!out.empty() && i.a <= out.back().b)
      out.back().b = std::max(out.back().b, i.b);
    else
      out.push_back(i);
  }
  return out;
}

bool Inside(const std::vector<Interval>& v, LONG x) {
  for (const Interval& i : v)
    if (x >= i.a && x < i.b) return true;
  return false;
}

bool Apply(int op, bool a, bool b) {
  switch (op) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

}  // namespace

std::vector<RECT> RegionCombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b,
                                     int op) {
  std::vector<LONG> ys;
  for (const RECT& r : a)
    if (r.left < r.right && r.top < r.bottom) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  for (const RECT& r : b)
    if (r.left < r.right && r.top < r.bottom) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECT> out;
  std::vector<Interval> prev;
  size_t prev_start = 0;
  LONG prev_bottom = 0;
  bool have_prev = false;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    LONG y0 = ys[k], y1 = ys[k + 1];
    std::vector<Interval> ia = BandIntervals(a, y0, y1);
    std::vector<Interval> ib = BandIntervals(b, y0, y1);
    std::vector<LONG> xs;
    for (const Interval& i : ia) {
      xs.push_back(i.a);
      xs.push_back(i.b);
    }
    for (const Interval& i : ib) {
      xs.push_back(i.a);
      xs.push_back(i.b);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Interval> res;
    for (size_t j = 0; j + 1 < xs.size(); ++j) {
      // No interval begins or ends between xs[j] and xs[j + 1], so testing the left edge answers
      // for the whole piece.
      if (!Apply(op, Inside(ia, xs[j]), Inside(ib, xs[j]))) continue;
      if (!res.empty() && res.back().b == xs[j])
        res.back().b = xs[j + 1];
      else
        res.push_back({xs[j], xs[j + 1]});
    }
    if (res.empty()) {
      have_prev = false;
      continue;
    }
    bool same = have_prev && prev_bottom == y0 && prev.size() == res.size();
    for (size_t j = 0; same && j < res.size(); ++j)
      same = prev[j].a == res[j].a && prev[j].b == res[j].b;
    if (same) {
      // prev_start is the first rectangle of the last band written, so exactly that band grows
      // down to y1. Rows 0..5 and 5..8 of equal width come out as one rectangle on rows 0..8.
      for (size_t j = prev_start; j < out.size(); ++j) out[j].bottom = y1;
    } else {
      prev_start = out.size();
      for (const Interval& i : res) out.push_back(RECT{i.a, y0, i.b, y1});
      prev = res;
    }
    prev_bottom = y1;
    have_prev = true;
  }
  return out;
}

std::vector<RECT> RegionNormalize(const std::vector<RECT>& rects) {
  return RegionCombineRects(rects, {}, RGN_OR);
}

RECT RegionBoxOf(const std::vector<RECT>& rs) {
  RECT box = {0, 0, 0, 0};
  bool any = false;
  for (const RECT& r : rs) {
    // Empty rectangles are skipped, as their corners would stretch the box; if none is left the
    // box stays all zero.
    if (r.left >= r.right || r.top >= r.bottom) continue;
    if (!any) {
      box = r;
      any = true;
      continue;
    }
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

int RegionTypeOf(const std::vector<RECT>& rs) {
  // The count gives the type only for a canonical list: one rectangle kept as two halves would be
  // called complex.
  if (rs.empty()) return NULLREGION;
  return rs.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool RegionHasPoint(const std::vector<RECT>& rs, int x, int y) {
  for (const RECT& r : rs)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

}  // namespace voka
