// Regions in the shape of ellipses, round rectangles and polygons, made
// row by row from the same pixel rule as the filled figures.
#include "gdi_objects_internal.h"
#include "gdi_raster.h"
#include "gdi_region_ops.h"

#include <algorithm>
#include <functional>

namespace voka {
namespace {

// A region is computed over its bounding box one row at a time; boxes
// whose area would make that slow are refused.
constexpr int64_t kMaxRegionArea = int64_t(1) << 26;

// Calls fill on a mask one row high for each row of the box and turns the runs of set pixels into
// rectangles, so no mask of the whole shape is needed. Swapped edges are put in order first.
HRGN RegionFromRows(int64_t l, int64_t t, int64_t r, int64_t b,
                    const std::function<void(Mask&)>& fill) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  // The limit of 2^26 pixels is the area of a box of 8192 by 8192; a box above it gives 0 instead
  // of a region.
  if ((r - l) * (b - t) > kMaxRegionArea) return 0;
  std::vector<RECT> rects;
  Mask row;
  for (int64_t y = t; y < b; ++y) {
    row.Init(RECT{LONG(l), LONG(y), LONG(r), LONG(y + 1)});
    fill(row);
    for (int x = 0; x < row.w;) {
      if (!row.bits[x]) {
        ++x;
        continue;
      }
      int start = x;
      while (x < row.w && row.bits[x]) ++x;
      // The mask starts at l, so the run's offsets need l added back.
      rects.push_back(RECT{LONG(l + start), LONG(y), LONG(l + x), LONG(y + 1)});
    }
  }
  HRGN h = CreateRectRgn(0, 0, 0, 0);
  // Normalising joins equal neighbouring rows, so a plain box ends as one rectangle instead of one
  // per row.
  if (GdiRegion* rg = RegionGet(h)) rg->rects = RegionNormalize(rects);
  return h;
}

}  // namespace
}  // namespace voka

using namespace voka;

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  return RegionFromRows(l, t, r, b, [&](Mask& m) {
    double w = std::abs(double(r) - l), h = std::abs(double(b) - t);
    double x0 = std::min(l, r), y0 = std::min(t, b);
    FillRoundRect(m, x0, y0, x0 + w, y0 + h, w / 2, h / 2);
  });
}

HRGN CreateEllipticRgnIndirect(const RECT* rc) {
  if (rc == nullptr) return 0;
  return CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return RegionFromRows(l, t, r, b, [&](Mask& m) {
    double x0 = std::min(l, r), y0 = std::min(t, b);
    double x1 = std::max(l, r), y1 = std::max(t, b);
    FillRoundRect(m, x0, y0, x1, y1, std::abs(double(w)) / 2, std::abs(double(h)) / 2);
  });
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int n, int mode) {
  if (pts == nullptr || counts == nullptr || n < 1 || (mode != ALTERNATE && mode != WINDING))
    return 0;
  std::vector<std::vector<DPoint>> polys;
  int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  const POINT* p = pts;
  for (int i = 0; i < n; ++i) {
    if (counts[i] < 0) return 0;
    polys.emplace_back();
    // p is not reset between polygons, since their points follow one another in a single array.
    for (int k = 0; k < counts[i]; ++k, ++p) {
      polys.back().push_back({double(p->x), double(p->y)});
      l = std::min<int64_t>(l, p->x);
      t = std::min<int64_t>(t, p->y);
      r = std::max<int64_t>(r, p->x);
      b = std::max<int64_t>(b, p->y);
    }
  }
  // l stays above r only when no polygon has a point, which gives an empty region and not a
  // failure.
  if (l > r) return CreateRectRgn(0, 0, 0, 0);
  // Vertices lie on pixel corners, so the largest x and y already are the exclusive edges.
  return RegionFromRows(l, t, r, b, [&](Mask& m) { FillPolygons(m, polys, mode == WINDING); });
}

HRGN CreatePolygonRgn(const POINT* pts, int n, int mode) {
  INT count = n;
  return CreatePolyPolygonRgn(pts, &count, 1, mode);
}
