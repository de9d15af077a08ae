// Geometry of reaction scheme recognition.
#include "sketch/reactions/scheme_geometry.h"

#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/reactions/reaction_chain.h"

#include <cmath>
#include <cstdlib>

// Integer division drops a half, so the centre of an odd extent falls half a unit toward zero.
SkPoint RectCentre(const SkRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Edges count as part of both rectangles, so two that merely touch overlap. Both must be
// normalized (left <= right, top <= bottom).
bool RectsOverlap(const SkRect& a, const SkRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

namespace {
int64_t Hypot(int64_t dx, int64_t dy) {
  return static_cast<int64_t>(std::llround(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
}

// Projects p onto the line through a and b; t is the foot's position as a fraction of the segment.
// Strictly between the ends the perpendicular counts, otherwise the nearer end does. For a (0,0)
// and b (10,0), p (5,3) has t 0.5 and distance 3, while p (13,4) has t 1.3 and is 5 from b. A
// segment of zero length skips the division.
int64_t SegmentDistance(SkPoint p, SkPoint a, SkPoint b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  if (len2 > 0) {
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    if (t > 0 && t < 1) {
      double fx = a.x + t * dx - p.x, fy = a.y + t * dy - p.y;
      return static_cast<int64_t>(std::llround(std::sqrt(fx * fx + fy * fy)));
    }
  }
  int64_t da = Hypot(p.x - a.x, p.y - a.y), db = Hypot(p.x - b.x, p.y - b.y);
  return da < db ? da : db;
}


SkPoint AtomPoint(Sketch* c, int32_t a) {
  auto* r = SkRec<SkAtom>(c, a);
  return {r->xInt, r->yInt};
}

// Updates a running minimum across the recursion; *best means something only once *any is true.
void Content(Sketch* c, SkPoint p, uint32_t f, bool* any, int64_t* best) {
  for (int32_t k = 0; c && k < c->itemCount; ++k) {
    if (!IsLiveItem(c, k)) continue;
    int32_t t = c->items[k].type;
    bool passes = SkPassesFilter(c->items[k].flags, f);
    int64_t d = -1;
    if (t == kObjBond && passes) {
      auto* b = SkRec<SkBond>(c, k);
      // The bond is measured between its atoms' positions, so both ends must be live.
      if (!IsLiveItem(c, b->atom1) || !IsLiveItem(c, b->atom2)) continue;
      d = SegmentDistance(p, AtomPoint(c, b->atom1), AtomPoint(c, b->atom2));
    } else if (t == kObjAtom && passes && SkRec<SkAtom>(c, k)->bondCount == 0) {
      // Only an atom without bonds is measured by itself; a bonded one counts through its bonds,
      // and not at all when those fail the filter.
      SkPoint a = AtomPoint(c, k);
      d = Hypot(p.x - a.x, p.y - a.y);
    } else if (t == kObjMolGroup) {
      // A group that passes opens its whole content (filter 0); otherwise its items are still
      // tested one by one.
      Content(GetObjChildSketch(c, k), p, passes ? 0 : f, any, best);
    }
    if (d < 0) continue;
    if (!*any || d < *best) *best = d;
    *any = true;
  }
}
}  // namespace

int64_t PointRectDistance(SkPoint p, const SkRect& r) {
  bool inX = p.x >= r.left && p.x <= r.right;
  bool inY = p.y >= r.top && p.y <= r.bottom;
  if (inX && inY) return 0;
  if (inX) return p.y < r.top ? r.top - p.y : p.y - r.bottom;
  if (inY) return p.x < r.left ? r.left - p.x : p.x - r.right;
  int64_t cx = p.x < r.left ? r.left : r.right;
  int64_t cy = p.y < r.top ? r.top : r.bottom;
  return Hypot(p.x - cx, p.y - cy);
}

bool RectOverlapsQuad(const SkRect& r, const POINT quad[4]) {
  SkRect qb{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
  for (int k = 1; k < 4; ++k)
    qb = SkUnionRect(qb, SkRect{quad[k].x, quad[k].y, quad[k].x, quad[k].y});
  if (!RectsOverlap(r, qb)) return false;
  RECT rr{r.left, r.top, r.right, r.bottom};
  POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (int k = 0; k < 4; ++k) {
    if (QELXYInRect(quad[k].x, quad[k].y, &rr)) return true;
    if (PointInPolygon(corners[k], quad, 4)) return true;
  }
  // Catches shapes that cross without either holding a corner of the other, such as a long thin
  // quad running right through the rectangle.
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      if (SegmentsCross(quad[a], quad[(a + 1) % 4], corners[b], corners[(b + 1) % 4])) return true;
  return false;
}

bool ComponentDistance(Sketch* s, int32_t g, SkPoint p, uint32_t f, int64_t* out) {
  if (!IsLiveItem(s, g)) return false;
  // Measured by its bounding box, whatever the filter says.
  if (s->items[g].type == kObjNoStruct) {
    SkRect r;
    GetObjBoundingBox(s, g, &r);
    *out = PointRectDistance(p, SkNormalRect(r));
    return true;
  }
  if (s->items[g].type != kObjMolGroup) return false;
  bool any = false;
  int64_t best = 0;
  Content(GetObjChildSketch(s, g), p, f, &any, &best);
  if (any) *out = best;
  return any;
}

int32_t GetSideOfComponent(Sketch*, int32_t, int32_t, int32_t d, const SkRect& plusRect, const SkRect& k) {
  SkPoint c = RectCentre(plusRect);
  int64_t w = static_cast<int64_t>(k.right) - k.left + 1, h = static_cast<int64_t>(k.bottom) - k.top + 1;
  bool inX = c.x > k.left && c.x < k.right;
  bool inY = c.y > k.top && c.y < k.bottom;
  // With the centre inside, a bit is set for each edge closer than a tenth of the extent. For left
  // 0 and right 99, w is 100: x 5 gives 50 < 100 and bit 1, x 50 gives none.
  if (c.x >= k.left && c.x <= k.right && c.y >= k.top && c.y <= k.bottom) {
    int32_t bits = 0;
    if (10 * (static_cast<int64_t>(c.x) - k.left) < w) bits |= 1;
    if (10 * (static_cast<int64_t>(c.y) - k.top) < h) bits |= 2;
    if (10 * (static_cast<int64_t>(k.right) - c.x) < w) bits |= 4;
    if (10 * (static_cast<int64_t>(k.bottom) - c.y) < h) bits |= 8;
    return bits;
  }
  if (inY) return c.x < k.left ? 1 : 4;
  if (inX) return c.y < k.top ? 2 : 8;
  // Diagonally placed, a component larger than d in both directions has no side; otherwise the
  // longer offset between the centres decides, a tie going to the vertical.
  if (w - 1 > d && h - 1 > d) return 0;
  SkPoint kc = RectCentre(k);
  int32_t dx = kc.x - c.x, dy = kc.y - c.y;
  if (std::abs(dx) > std::abs(dy)) return dx > 0 ? 1 : 4;
  return dy > 0 ? 2 : 8;
}
