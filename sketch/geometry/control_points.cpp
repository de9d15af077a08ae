// Control points of rounded and bracket rectangles, arcs, circular arcs,
// polygons, splines and S-group brackets.
#include "sketch/geometry/control_points.h"

#include "core/geometry/plane_geometry.h"
#include "core/geometry/splines.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/obj_records.h"
#include "sketch/geometry/point_array.h"
#include "sketch/view/arc_editing.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Reads and moves the handle points of items by a 1-based number, and edits the point arrays of
// polygons and splines. GetObjCtrlPoint and SetObjCtrlPoint branch on the item type; polygon and
// spline types go on to GetPolyPoint and SetPolyPoint, which count from 0. Such an array is a
// global memory block that starts with its point count, and its handle sits in the record's
// typeWords[0]. Inserting and deleting go through ResizePoints, which may replace that handle, so
// it has to be fetched again afterwards.
bool HasRec(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec; }
bool IsPoly(int32_t t) { return t == kObjPolygon || t == kObjSpline || t == kObjSmoothSpline; }

// Holds the stored count within 0 and the record's capacity, so that bracket indexes checked
// against it stay inside the slots.
int32_t BracketCount(SkSgroup* g) {
  int32_t n = g->numBrackets;
  int32_t cap = SkSgroupCapacity(g);
  return n < 0 ? 0 : (n > cap ? cap : n);
}

// The point at distance d at right angles to the line from a to b, at a.
SkPoint Perpendicular(SkPoint a, SkPoint b, double d) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len = std::sqrt(dx * dx + dy * dy);
  // Coinciding points give no direction, and dividing by their distance would fail.
  if (len < 1e-9) return a;
  // With a = (0, 0), b = (100, 0) and d = 20 this gives (0, 20). Swapping a and b turns the side
  // round, as does negating d.
  return {a.x + static_cast<int32_t>(std::lround(-dy / len * d)),
          a.y + static_cast<int32_t>(std::lround(dx / len * d))};
}

// bracketWidth is a percentage of the bracket's length, which is first cut to a whole number: ends
// (0, 0) and (30, 40) with width 20 give 50 * 20 / 100 = 10.
double BracketOffset(SkSgroup* g, SkPoint a, SkPoint b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy)) * static_cast<double>(g->bracketWidth) / 100.0;
}

// Sets the block's size and its count word together. If reallocation fails, the item keeps its old
// handle and count.
bool ResizePoints(Sketch* s, int32_t i, int32_t n) {
  QELGlobalHandle h = GetObjPoints(s, i);
  if (!h) return false;
  QELGlobalHandle r = qelGlobalReAlloc(h, PointArraySize(n));
  if (!r) return false;
  SkHeader(s, i)->typeWords[0] = static_cast<int32_t>(r);
  auto* p = static_cast<int32_t*>(QELGlobalLock(r));
  p[0] = n;
  QELGlobalUnlock(r);
  return true;
}

}  // namespace

// Goes by type alone, so an item that passes may still have no points in GetObjNumCtrlPoints, for
// instance when it has no record.
int ObjHasCtrlPoints(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i)) return 0;
  int32_t t = s->items[i].type;
  return t == 3 || t == 5 || t == 7 || t == 8 || t == 21 || t == 24 || t == 25 || t == 34 || t == 35;
}

QELGlobalHandle GetObjPoints(Sketch* s, int32_t i) {
  if (!HasRec(s, i) || !IsPoly(s->items[i].type)) return 0;
  return static_cast<QELGlobalHandle>(SkHeader(s, i)->typeWords[0]);
}

int32_t GetObjPointCount(Sketch* s, int32_t i) {
  QELGlobalHandle h = GetObjPoints(s, i);
  if (!h) return 0;
  int32_t n = 0;
  LockObjPoints(h, &n);
  QELGlobalUnlock(h);
  return n;
}

SkPoint GetPolyPoint(Sketch* s, int32_t i, int32_t k) {
  QELGlobalHandle h = GetObjPoints(s, i);
  SkPoint r = {0, 0};
  if (!h) return r;
  int32_t n = 0;
  SkPoint* p = LockObjPoints(h, &n);
  if (p && k >= 0 && k < n) r = p[k];
  QELGlobalUnlock(h);
  return r;
}

void SetPolyPoint(Sketch* s, int32_t i, int32_t k, SkPoint v) {
  QELGlobalHandle h = GetObjPoints(s, i);
  if (!h) return;
  int32_t n = 0;
  SkPoint* p = LockObjPoints(h, &n);
  if (p && k >= 0 && k < n) p[k] = v;
  QELGlobalUnlock(h);
}

// Puts a new point halfway between point k (0-based) and the next one. The result is k + 1, also
// when nothing was inserted.
int32_t InsertPolyPointAfter(Sketch* s, int32_t i, int32_t k) {
  int32_t c = GetObjPointCount(s, i);
  if (!GetObjPoints(s, i) || k < 0 || k >= c) return k + 1;
  int32_t t = s->items[i].type;
  bool closing = false;
  if (k == c - 1) {
    // An open spline has no segment after its last point, so the last segment is split instead:
    // with 4 points, k = 3 becomes 2 and the new point gets index 3. Closed shapes split the
    // segment from the last point back to the first.
    if (t == kObjSpline)
      k = c - 2;
    else
      closing = true;
  }
  if (k < 0) return k + 1;
  if (!ResizePoints(s, i, c + 1)) return k + 1;
  QELGlobalHandle h = GetObjPoints(s, i);
  SkPoint* p = LockObjPoints(h, nullptr);
  SkPoint a = p[k];
  SkPoint b = closing ? p[0] : p[k + 1];
  // Runs from the end down, so that each point is copied before its place is overwritten.
  for (int32_t j = c; j > k + 1; --j) p[j] = p[j - 1];
  p[k + 1] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  QELGlobalUnlock(h);
  return k + 1;
}

// k is the 0-based index the new point will have; it is clamped to 0 and the count, and the count
// itself appends.
int InsertPolyPoint(Sketch* s, int32_t i, int32_t k, SkPoint v) {
  int32_t c = GetObjPointCount(s, i);
  if (!GetObjPoints(s, i)) return 0;
  if (k < 0) k = 0;
  if (k > c) k = c;
  if (!ResizePoints(s, i, c + 1)) return 0;
  QELGlobalHandle h = GetObjPoints(s, i);
  SkPoint* p = LockObjPoints(h, nullptr);
  for (int32_t j = c; j > k; --j) p[j] = p[j - 1];
  p[k] = v;
  QELGlobalUnlock(h);
  return 1;
}

int DeletePolyPoint(Sketch* s, int32_t i, int32_t n) {
  int32_t c = GetObjPointCount(s, i);
  if (!GetObjPoints(s, i) || n < 1 || n - 1 >= c) return 0;
  // An open spline keeps at least 2 points, a closed shape 3.
  int32_t least = s->items[i].type == kObjSpline ? 2 : 3;
  if (c <= least) return 0;
  QELGlobalHandle h = GetObjPoints(s, i);
  SkPoint* p = LockObjPoints(h, nullptr);
  for (int32_t j = n - 1; j < c - 1; ++j) p[j] = p[j + 1];
  // This second lock reaches the count word at the start of the block, and needs its own unlock
  // below. Writing the count before shrinking keeps it right even if the shrink fails.
  auto* head = static_cast<int32_t*>(QELGlobalLock(h));
  head[0] = c - 1;
  QELGlobalUnlock(h);
  QELGlobalUnlock(h);
  ResizePoints(s, i, c - 1);  // a failed shrink keeps the larger block
  return 1;
}

int DeletePolyPointAt(Sketch* s, int32_t i, int32_t k) {
  int32_t c = GetObjPointCount(s, i);
  if (k > c - 1) k = c - 1;
  if (k < 0) return 0;
  return DeletePolyPoint(s, i, k + 1);
}

int GetPolyBounds(Sketch* s, int32_t i, SkRect* out) {
  if (!out) return 0;
  QELGlobalHandle h = GetObjPoints(s, i);
  if (!h) return 0;
  int32_t n = 0;
  SkPoint* p = LockObjPoints(h, &n);
  if (!p || n <= 0) {
    if (p) QELGlobalUnlock(h);
    return 0;
  }
  SkRect r = {p[0].x, p[0].y, p[0].x, p[0].y};
  for (int32_t k = 1; k < n; ++k) r = SkUnionRect(r, {p[k].x, p[k].y, p[k].x, p[k].y});
  // 50 is the size of the local array handed to the curve calculation.
  if (n >= 3 && n <= 50) {
    POINT pts[50];
    for (int32_t k = 0; k < n; ++k) pts[k] = {p[k].x, p[k].y};
    RECT b = {r.left, r.top, r.right, r.bottom};
    GetSplineBounds(&b, pts, n, s->items[i].type != kObjSpline ? 1 : 0);
    r = {static_cast<int32_t>(b.left), static_cast<int32_t>(b.top), static_cast<int32_t>(b.right),
         static_cast<int32_t>(b.bottom)};
  }
  QELGlobalUnlock(h);
  *out = r;
  return 1;
}

namespace {
// The one lock held between calls. Release it before inserting or deleting points, because a
// handle replaced by ResizePoints is not updated here.
QELGlobalHandle g_lockedPoints = 0;
}  // namespace

SkPoint* LockObjPoints(Sketch* s, int32_t i) {
  // Releases the previous lock even if this item has no points, so an earlier pointer must not be
  // used after this call.
  UnlockObjPoints();
  QELGlobalHandle h = GetObjPoints(s, i);
  if (!h) return nullptr;
  SkPoint* p = LockObjPoints(h, nullptr);
  if (p) g_lockedPoints = h;
  return p;
}

void UnlockObjPoints() {
  if (g_lockedPoints) QELGlobalUnlock(g_lockedPoints);
  g_lockedPoints = 0;
}

int32_t GetObjNumCtrlPoints(Sketch* s, int32_t i) {
  if (!HasRec(s, i)) return 0;
  switch (s->items[i].type) {
    case 3: case 21: return 4;
    case 5: case 8: case 25: return GetObjPointCount(s, i);
    case 7: return 2;
    case 24: return IsArcStraight(SkRec<SkGraphicRec>(s, i)) ? 2 : 3;
    case 34: return 2 * BracketCount(SkRec<SkSgroup>(s, i));
    default: return 0;
  }
}

void GetObjCtrlPoint(Sketch* s, int32_t i, int32_t n, SkPoint* out) {
  if (!HasRec(s, i) || !out) return;
  int32_t t = s->items[i].type;
  if (t == 3 || t == 21) {
    auto* g = SkRec<SkGraphicRec>(s, i);
    SkRect r = g->geom;
    // Type 3 stores twice the inset: a corner of (60, 40) puts point 1 at 30 right of and 20 below
    // the left top. Type 21 stores the inset itself and its points stay on the top and bottom
    // edges.
    int32_t ox = t == 3 ? g->corner.x / 2 : g->corner.x;
    int32_t oy = t == 3 ? g->corner.y / 2 : 0;
    switch (n) {
      case 1: *out = {r.left + ox, r.top + oy}; break;
      case 2: *out = {r.right - ox, r.top + oy}; break;
      case 3: *out = {r.left + ox, r.bottom - oy}; break;
      case 4: *out = {r.right - ox, r.bottom - oy}; break;
      default: break;
    }
  } else if (IsPoly(t)) {
    if (n >= 1 && n <= GetObjPointCount(s, i)) *out = GetPolyPoint(s, i, n - 1);
  } else if (t == 7) {
    if (n == 1 || n == 2) *out = SkRec<SkGraphicRec>(s, i)->arcEnds[n - 1];
  } else if (t == 24) {
    auto* g = SkRec<SkGraphicRec>(s, i);
    if (n >= 1 && n <= 3) *out = g->circArc[n - 1];
    // Point 4 can be read, though GetObjNumCtrlPoints does not count it.
    if (n == 4) *out = g->corner;
  } else if (t == 34) {
    auto* g = SkRec<SkSgroup>(s, i);
    // Two points per bracket: 3 and 4 are the ends of bracket 1. Since 0 would also divide to
    // bracket 0, n is checked separately.
    int32_t b = (n - 1) / 2;
    if (n < 1 || b >= BracketCount(g)) return;
    const int32_t* e = SkSgroupSlots(g)[b].bracket;
    SkPoint a = {e[0], e[1]}, c = {e[2], e[3]};
    bool first = (n % 2) == 1;
    int32_t style = static_cast<int32_t>((g->stateWord >> 2) & 3);
    if (style == 0) {
      *out = first ? a : c;
      return;
    }
    // The ends are passed in opposite order, so the second offset is negated to put both points on
    // the same side of the bracket.
    double d = BracketOffset(g, a, c);
    *out = first ? Perpendicular(a, c, d) : Perpendicular(c, a, -d);
  }
}

void SetObjCtrlPoint(Sketch* s, int32_t i, int32_t n, SkPoint p) {
  if (!HasRec(s, i)) return;
  int32_t t = s->items[i].type;
  if (t == 3 || t == 21) {
    auto* g = SkRec<SkGraphicRec>(s, i);
    SkRect r = g->geom;
    SkPoint corner;
    switch (n) {
      case 1: corner = {r.left, r.top}; break;
      case 2: corner = {r.right, r.top}; break;
      case 3: corner = {r.left, r.bottom}; break;
      case 4: corner = {r.right, r.bottom}; break;
      default: return;
    }
    if (t == 3) {
      // Caps the doubled inset at the side's length less 19: for sides at 0 and 400, a point 300
      // from the corner gives 600, held at 381.
      int32_t w = std::abs(r.right - r.left) + 1 - 20;
      int32_t h = std::abs(r.bottom - r.top) + 1 - 20;
      int32_t cx = 2 * std::abs(corner.x - p.x);
      int32_t cy = 2 * std::abs(corner.y - p.y);
      g->corner = {cx < w ? cx : w, cy < h ? cy : h};
    } else {
      int32_t depth = std::abs(corner.x - p.x);
      // A depth over half the width is ignored and the old one stays.
      if (depth <= (r.right - r.left) / 2) g->corner.x = depth;
    }
  } else if (IsPoly(t)) {
    SetPolyPoint(s, i, n - 1, p);
  } else if (t == 7) {
    // The ends stay on the arc's ellipse, towards the point given.
    if (n != 1 && n != 2) return;
    auto* g = SkRec<SkGraphicRec>(s, i);
    SkRect e = SkNormalRect(g->geom);
    RECT r{e.left, e.top, e.right, e.bottom};
    POINT on{p.x, p.y};
    OvalPointToward(&r, on, &on);
    g->arcEnds[n - 1] = {on.x, on.y};
  } else if (t == 24) {
    SetCircArcCtrlPoint(s, i, n, p);
  } else if (t == 34) {
    auto* g = SkRec<SkSgroup>(s, i);
    int32_t b = (n - 1) / 2;
    if (n < 1 || b >= BracketCount(g)) return;
    int32_t* e = SkSgroupSlots(g)[b].bracket;
    bool first = (n % 2) == 1;
    int32_t style = static_cast<int32_t>((g->stateWord >> 2) & 3);
    SkPoint stored = p;
    if (style == 1) {
      SkPoint other = first ? SkPoint{e[2], e[3]} : SkPoint{e[0], e[1]};
      double d = BracketOffset(g, p, other);
      // The signs are the reverse of those in GetObjCtrlPoint, since this goes from the shown
      // point back to the stored end.
      stored = Perpendicular(p, other, first ? -d : d);
    }
    if (first) {
      e[0] = stored.x;
      e[1] = stored.y;
    } else {
      e[2] = stored.x;
      e[3] = stored.y;
    }
  }
}
