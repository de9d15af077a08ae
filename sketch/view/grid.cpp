// The derived lattice, snapping and grid dots, in integer arithmetic
// (products in 64 bits so that far points and long vectors cannot wrap).
#include "sketch/view/grid.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/view/display_units.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_data_access.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

DerivedGrid g_grid = {};
double g_stdBondLength = kDefaultStdBondLength;
int32_t g_tolerance = kGridSnapTolerance;

int32_t Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// n / l rounded half away from zero.
int64_t RoundDiv(int64_t n, int64_t l) { return (n + (n < 0 ? -1 : 1) * (l / 2)) / l; }

bool CanSnap() { return g_grid.length >= 1 && g_grid.divisor >= 1; }

}  // namespace

const DerivedGrid& GetDerivedGridForTest() { return g_grid; }

void InitDefaultGrid() {
  GridSettings g = {};
  g.gridKind = 0;
  g.gridShown = 0;
  g.gridUnits = kUnitsCentimetres;
  g.gridVectorX = 0;
  g.gridVectorY = 198 * kFixedOne;
  g.gridLength = 198 * kFixedOne;
  g.gridReferenceLength = 198 * kFixedOne;
  SetGridSettings(&g);
  ApplyGridSettings(&g);
}

void ApplyGridSettings(const GridSettings* grid) {
  if (!grid) return;
  SetStdBondLength(grid->gridLength);
  DerivedGrid d;
  d.ux = FixedToInt(grid->gridVectorX);
  d.uy = FixedToInt(grid->gridVectorY);
  d.ox = FixedToInt(grid->gridOriginX);
  d.oy = FixedToInt(grid->gridOriginY);
  d.length = FixedToInt(grid->gridLength);
  d.third = d.length / 3;
  int64_t cosK = grid->gridKind == 0 ? 500 : 0;
  int64_t sinK = grid->gridKind == 0 ? 866 : 1000;
  d.vx = Clamp32((d.ux * cosK - d.uy * sinK) / 1000);
  d.vy = Clamp32((d.uy * cosK + d.ux * sinK) / 1000);
  d.divisor = Clamp32(d.length * sinK / 1000);
  g_grid = d;
}

void UpdateGridLength(GridSettings* grid) {
  if (!grid) return;
  grid->gridLength = FixedDistance(0, 0, grid->gridVectorX, grid->gridVectorY);
}

void SetGridLength(double value) {
  GridSettings g{};
  GetGridSettings(&g);
  int32_t units = g.gridUnits;
  if (UnitsToVirtual(value, units) < 1.0) return;
  int32_t fixed = UnitsToFixed(value, units);
  if (fixed <= 0) return;
  if (g.gridVectorX == 0) {
    g.gridVectorY = fixed;
  } else if (g.gridVectorY != 0) {
    // A record read from a file may carry no length of its own: the
    // vector's own length stands in, so nothing divides by zero.
    double current = g.gridLength > 0 ? g.gridLength : FixedDistance(0, 0, g.gridVectorX, g.gridVectorY);
    if (current > 0) {
      double k = fixed / current;
      g.gridVectorX = Clamp32(static_cast<int64_t>(g.gridVectorX * k));
      g.gridVectorY = Clamp32(static_cast<int64_t>(g.gridVectorY * k));
    } else {
      g.gridVectorX = fixed;
      g.gridVectorY = 0;
    }
  } else {
    g.gridVectorX = fixed;
  }
  UpdateGridLength(&g);
  SetGridSettings(&g);
  ApplyGridSettings(&g);
}

void SetGridFromLine(SkPoint a, SkPoint b) {
  GridSettings g{};
  GetGridSettings(&g);
  int64_t vx = static_cast<int64_t>(b.x) - a.x, vy = static_cast<int64_t>(b.y) - a.y;
  if (vx < 0) {
    vx = -vx;
    vy = -vy;
  }
  g.gridOriginX = IntToFixed(a.x, 0);
  g.gridOriginY = IntToFixed(a.y, 0);
  g.gridVectorX = IntToFixed(Clamp32(vx), 0);
  g.gridVectorY = IntToFixed(Clamp32(vy), 0);
  g.gridPicked = 1;
  UpdateGridLength(&g);
  SetGridSettings(&g);
  ApplyGridSettings(&g);
}

int32_t GetGridUnits() {
  // Without a window the unit of the default grid answers.
  GridSettings g{};
  g.gridUnits = kUnitsCentimetres;
  GetGridSettings(&g);
  return g.gridUnits;
}

double GetGridLengthInUnits() {
  GridSettings g{};
  GetGridSettings(&g);
  return FixedToUnits(g.gridLength, g.gridUnits);
}

int IsGridOn() {
  GridSettings g{};
  GetGridSettings(&g);
  if (!g.gridShown) return 0;
  SetGridLength(GetGridLengthInUnits());
  return 1;
}

void SetGridOn(int on) {
  GridSettings g{};
  GetGridSettings(&g);
  g.gridShown = on;
  SetGridSettings(&g);
}

int IsSnapActive() { return IsGridOn() || GetSnapToRuler() ? 1 : 0; }

int SnapPoint(SkPoint* p) {
  if (!p || IsConstraintActive()) return 0;
  if (IsGridOn()) return SnapToGrid(p);
  if (GetSnapToRuler()) {
    SnapToRuler(p);
    return 1;
  }
  return 0;
}

int PointToLattice(SkPoint p, int32_t* i, int32_t* j) {
  if (!CanSnap()) return 0;
  const DerivedGrid& d = g_grid;
  int64_t dx = static_cast<int64_t>(p.x) - d.ox, dy = static_cast<int64_t>(p.y) - d.oy;
  int64_t a = (dx * d.vy - dy * d.vx) / d.divisor;
  int64_t b = (dy * d.ux - dx * d.uy) / d.divisor;
  *i = Clamp32(RoundDiv(a, d.length));
  *j = Clamp32(RoundDiv(b, d.length));
  return 1;
}

SkPoint LatticeToPoint(int32_t i, int32_t j) {
  const DerivedGrid& d = g_grid;
  return {Clamp32(static_cast<int64_t>(i) * d.ux + static_cast<int64_t>(j) * d.vx + d.ox),
          Clamp32(static_cast<int64_t>(i) * d.uy + static_cast<int64_t>(j) * d.vy + d.oy)};
}

int SnapToGrid(SkPoint* p) {
  int32_t i, j;
  if (!p || !PointToLattice(*p, &i, &j)) return 0;
  SkPoint q = LatticeToPoint(i, j);
  if (std::llabs(static_cast<int64_t>(q.x) - p->x) >= g_tolerance ||
      std::llabs(static_cast<int64_t>(q.y) - p->y) >= g_tolerance)
    return 0;
  *p = q;
  return 1;
}

void SetGridSnapAlways(int on) { g_tolerance = on == 1 ? kGridSnapAlwaysTolerance : kGridSnapTolerance; }

void DrawGridDots(const SkRect& rect) {
  if (!CanSnap()) return;
  const DerivedGrid& d = g_grid;
  // The scan's index range comes from the rectangle's corners grown by a
  // third of the grid length: corners moved inwards round to indexes that
  // leave out a lattice point on the rectangle's edge or corner.
  SkRect in = {rect.left - d.third, rect.top - d.third, rect.right + d.third, rect.bottom + d.third};
  SkPoint corners[4] = {{in.left, in.top}, {in.right, in.top}, {in.left, in.bottom}, {in.right, in.bottom}};
  int32_t iLo = INT32_MAX, iHi = INT32_MIN, jLo = INT32_MAX, jHi = INT32_MIN;
  for (SkPoint c : corners) {
    int32_t i, j;
    PointToLattice(c, &i, &j);
    iLo = std::min(iLo, i);
    iHi = std::max(iHi, i);
    jLo = std::min(jLo, j);
    jHi = std::max(jHi, j);
  }
  auto inside = [&](SkPoint p) {
    return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
  };
  int64_t lower = iLo, upper = iHi;
  int64_t prevFirst = INT64_MIN, prevLast = INT64_MAX;
  for (int64_t j = jLo; j <= jHi; ++j) {
    SkPoint p = LatticeToPoint(static_cast<int32_t>(lower), static_cast<int32_t>(j));
    int64_t first = INT64_MIN;
    for (int64_t i = lower; i <= upper; ++i) {
      if (inside(p)) {
        if (first == INT64_MIN) first = i;
        QELSetPixel(p.x, p.y);
      } else if (first != INT64_MIN) {
        // The first miss after a hit ends the row; its end narrows the
        // rows after it only once the ends draw in (the first row has no
        // row before it to compare with: a slanted grid's rows still grow
        // after it).
        if (prevLast != INT64_MAX && i - 1 < prevLast) upper = i - 1;
        prevLast = i - 1;
        break;
      }
      p.x = Clamp32(static_cast<int64_t>(p.x) + d.ux);
      p.y = Clamp32(static_cast<int64_t>(p.y) + d.uy);
    }
    if (first != INT64_MIN) {
      if (first > prevFirst && prevFirst != INT64_MIN) lower = first;
      prevFirst = first;
    }
  }
}

double GetStdBondLength() { return g_stdBondLength; }
int32_t GetStdBondLengthInt() { return static_cast<int32_t>(g_stdBondLength); }

void SetStdBondLength(int32_t fixedLength) {
  int32_t whole = FixedToInt(fixedLength);
  g_stdBondLength = whole == 0 ? kDefaultStdBondLength : static_cast<double>(whole);
}
