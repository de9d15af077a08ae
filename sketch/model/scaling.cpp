// Rectangle-to-rectangle scaling of every item type and attribute scaling.
#include "sketch/model/scaling.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/control_points.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <cstdlib>

namespace {

// Maps item geometry from a source rectangle to a destination rectangle. ScaleSketchAround builds
// two squares about one centre and passes each selected item to ScaleObj, which picks by type
// which points and rectangles to map and descends into child sketches. Positions go through
// MapPointBetweenRects, while arrowheads and other attributes use a separate factor, which
// ScaleObjAttributes can also apply without moving anything.
bool HasRec(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec; }
// Both edges count: top 0 and bottom 99 give 100.
int32_t Height(const SkRect& r) { return r.bottom - r.top + 1; }
int32_t Width(const SkRect& r) { return r.right - r.left + 1; }

// Rounds symmetrically about zero: 2.5 gives 3 and -2.5 gives -3, where floor(v + 0.5) alone would
// give -2.
int32_t RoundHalfAway(double v) {
  return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// With order false the corners may come back crossed, which lets callers detect a mirroring before
// they normalize.
SkRect MapRect(const SkRect& r, const SkRect& from, const SkRect& to, bool order) {
  SkPoint a = MapPointBetweenRects({r.left, r.top}, from, to);
  SkPoint b = MapPointBetweenRects({r.right, r.bottom}, from, to);
  SkRect m = {a.x, a.y, b.x, b.y};
  return order ? SkNormalRect(m) : m;
}

void MapBrackets(SkSgroup* g, const SkRect& from, const SkRect& to) {
  // The stored count is held between zero and the slot capacity before it is used as a bound.
  int32_t nb = g->numBrackets < 0 ? 0 : (g->numBrackets > SkSgroupCapacity(g) ? SkSgroupCapacity(g) : g->numBrackets);
  for (int32_t k = 0; k < nb; ++k) {
    int32_t* e = SkSgroupSlots(g)[k].bracket;
    SkPoint a = MapPointBetweenRects({e[0], e[1]}, from, to);
    SkPoint b = MapPointBetweenRects({e[2], e[3]}, from, to);
    e[0] = a.x;
    e[1] = a.y;
    e[2] = b.x;
    e[3] = b.y;
  }
}

// The first five types qualify only when the second byte of arrowWord is nonzero, as in 0x0100;
// reaction arrows and 3D normals qualify without that test.
bool HasArrowPosition(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  return ((t == 4 || t == 7 || t == 8 || t == 24 || t == 25) && ((SkHeader(s, i)->arrowWord >> 8) & 0xFF)) ||
         t == kObjRxnArrow || t == kObj3DNormal;
}

}  // namespace

// The integer division drops whatever is below a thousandth: heights 101 over 201 give 101000 /
// 201 = 502, so 0.502. The product is formed in 64 bits so that large heights do not overflow.
double ScaleFactorOf(const SkRect& d, const SkRect& s) {
  int32_t hs = Height(s);
  if (hs == 0) return 1.0;
  return static_cast<double>(static_cast<int64_t>(Height(d)) * 1000 / hs) / 1000.0;
}

// Uses the plain edge differences, not the inclusive sizes. Mapping 0..100 to 0..50 takes 25 to
// 12.5 and so to 13, and points outside the source are extrapolated. A source with no extent on an
// axis only shifts the point there, which avoids a division by zero.
SkPoint MapPointBetweenRects(SkPoint p, const SkRect& from, const SkRect& to) {
  double fw = from.right - from.left, fh = from.bottom - from.top;
  double tw = to.right - to.left, th = to.bottom - to.top;
  double x = fw == 0 ? to.left + (p.x - from.left) : to.left + (p.x - from.left) * tw / fw;
  double y = fh == 0 ? to.top + (p.y - from.top) : to.top + (p.y - from.top) * th / fh;
  return {RoundHalfAway(x), RoundHalfAway(y)};
}

void ScaleObj(Sketch* s, int32_t i, const SkScaleSpec& spec) {
  if (!HasRec(s, i) || !spec.source || !spec.destination) return;
  const SkRect& from = *spec.source;
  const SkRect& to = *spec.destination;
  int32_t t = s->items[i].type;
  // These types are scaled only when both height and width change, so a stretch along one axis
  // leaves them alone.
  if ((t == 20 || t == 24 || t == 26 || t == 35) &&
      (Height(from) == Height(to) || Width(from) == Width(to)))
    return;
  MarkObjChanged(s, i);
  double factor = spec.factor ? *spec.factor : 1.0;
  // Reaction arrows and 3D normals need only scaleAttributes; other arrow-bearing types need
  // scaleText as well.
  if (spec.scaleAttributes && ((spec.scaleText && HasArrowPosition(s, i)) || t == kObjRxnArrow || t == kObj3DNormal))
    ScaleArrowheads(s, i, factor, spec.keepMinimum);
  SkObjHeader* h = SkHeader(s, i);
  switch (t) {
    case 3:
    case 21: {
      auto* g = SkRec<SkGraphicRec>(s, i);
      g->geom = MapRect(g->geom, from, to, true);
      if (t == 3) {
        SkPoint p = {0, 0};
        GetObjCtrlPoint(s, i, 1, &p);
        SetObjCtrlPoint(s, i, 1, p);
      }
      break;
    }
    case 5: case 8: case 25: {
      int32_t n = GetObjPointCount(s, i);
      for (int32_t k = 0; k < n; ++k) SetPolyPoint(s, i, k, MapPointBetweenRects(GetPolyPoint(s, i, k), from, to));
      break;
    }
    case 7: {
      auto* g = SkRec<SkGraphicRec>(s, i);
      SkRect m = MapRect(g->geom, from, to, false);
      // Must be worked out before geom is overwritten. A source of 0..100 mapped to 100..0 turns
      // 10..30 into 90..70, a horizontal flip.
      bool flipX = (m.right < m.left) != (g->geom.right < g->geom.left);
      bool flipY = (m.bottom < m.top) != (g->geom.bottom < g->geom.top);
      g->geom = SkNormalRect(m);
      for (auto& p : g->arcEnds) p = MapPointBetweenRects(p, from, to);
      // A flip along one axis reverses the direction of the arc, so its ends trade places; flips
      // along both amount to a half turn and keep it.
      if (flipX != flipY) std::swap(g->arcEnds[0], g->arcEnds[1]);
      break;
    }
    case 9:
    case 35: {
      SkRect r;
      GetObjBounds(s, i, &r);
      SetObjBounds(s, i, MapRect(r, from, to, true));
      if (t == 9) h->bounds = MapRect(h->bounds, from, to, true);
      break;
    }
    case 10: case 12: case 22: case 23: {
      if (Sketch* c = GetObjChildSketch(s, i)) {
        SkScaleSpec child = spec;
        // Children are mapped with the same rectangles, but their z values are left alone.
        child.has3D = 0;
        for (int32_t k = 0; k < c->itemCount; ++k) ScaleObj(c, k, child);
      }
      // All-zero bounds on type 12 stay zero; mapping could turn them into a real-looking
      // rectangle.
      if (!(t == 12 && SkRectIsZero(h->bounds))) h->bounds = MapRect(h->bounds, from, to, true);
      break;
    }
    case 11:
    case 15:
      h->bounds = MapRect(h->bounds, from, to, true);
      break;
    case 24: {
      auto* g = SkRec<SkGraphicRec>(s, i);
      SkRect m = MapRect(g->geom, from, to, false);
      bool flipX = (m.right < m.left) != (g->geom.right < g->geom.left);
      bool flipY = (m.bottom < m.top) != (g->geom.bottom < g->geom.top);
      g->geom = SkNormalRect(m);
      for (auto& p : g->circArc) p = MapPointBetweenRects(p, from, to);
      g->corner = MapPointBetweenRects(g->corner, from, to);
      // Same rule as for type 7: only a single flip swaps the ends.
      if (flipX != flipY) std::swap(g->circArc[0], g->circArc[1]);
      break;
    }
    // A bond refers to its atoms by index, and those are scaled as items of their own.
    case kObjBond:
      break;
    case kObjAtom: {
      auto* a = SkRec<SkAtom>(s, i);
      SkPoint p = MapPointBetweenRects({a->xInt, a->yInt}, from, to);
      SkSetAtomPoint(s, i, p);
      if (spec.has3D) {
        // Depth travels as the x of a point, so only the left and right edges of the z rectangles
        // matter.
        SkPoint z = MapPointBetweenRects({a->zInt, 0}, spec.zSource, spec.zDestination);
        SkRec<SkAtom>(s, i)->zInt = z.x;
      }
      break;
    }
    case kObjSgroup: {
      auto* g = SkRec<SkSgroup>(s, i);
      if (SkSgroupTypeOf(g) >= 3) MapBrackets(g, from, to);
      if (spec.scaleAttributes && spec.scaleText)
        g->crossMarkLength = static_cast<int32_t>(g->crossMarkLength * factor);
      break;
    }
    default: {
      if (t >= kObjFirst3D && t <= kObjLast3D) break;
      SkRect r;
      GetObjBounds(s, i, &r);
      // Lines and reaction arrows keep their corner order, since sorting the corners could change
      // which diagonal is drawn or which way it points.
      SetObjBounds(s, i, MapRect(r, from, to, t != kObjLine && t != kObjRxnArrow));
      break;
    }
  }
  if (s->items[i].flags & kItemHasCrop) SkHeader(s, i)->crop = MapRect(SkHeader(s, i)->crop, from, to, true);
}

// The untyped pointer must refer to an SkScaleSpec; null does nothing.
void ScaleObjRect(Sketch* s, int32_t i, const void* spec) {
  if (spec) ScaleObj(s, i, *static_cast<const SkScaleSpec*>(spec));
}

void ScaleObjAttributes(Sketch* s, int32_t i, double factor) {
  // Written as a negated comparison so that NaN is refused along with zero and negative factors.
  if (!HasRec(s, i) || !(factor > 0)) return;
  if (HasArrowPosition(s, i)) ScaleArrowheads(s, i, factor, 0);
  int32_t t = s->items[i].type;
  if (t == kObjSgroup) {
    auto* g = SkRec<SkSgroup>(s, i);
    g->crossMarkLength = static_cast<int32_t>(g->crossMarkLength * factor);
  } else if (t == kObjBond) {
    auto* b = SkRec<SkBond>(s, i);
    // The cast truncates: 15 at 0.5 becomes 7, and small values can reach 0.
    b->spacing = static_cast<int32_t>(b->spacing * factor);
    b->hashSpacing = static_cast<int32_t>(b->hashSpacing * factor);
  } else if (t == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, i);
    a->marginWidth = static_cast<int32_t>(a->marginWidth * factor);
    a->attachLen = static_cast<int32_t>(a->attachLen * factor);
    a->dotWidth = static_cast<int32_t>(a->dotWidth * factor);
  }
}

void ScaleSketchAround(Sketch* s, int32_t cx, int32_t cy, int32_t to, int32_t from, uint32_t filter) {
  if (!s) return;
  SkRect src = {cx - from, cy - from, cx + from, cy + from};
  SkRect dst = {cx - to, cy - to, cx + to, cy + to};
  double factor = ScaleFactorOf(dst, src);
  SkScaleSpec spec{&src, &dst, 1, 1, &factor, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkPassesFilter(s->items[i].flags, filter)) ScaleObj(s, i, spec);
}
