// Rectangle-to-rectangle scaling of every item type and attribute scaling.
#include "sketch/geometry/scaling.h"

#include "core/styledtext/edit_text.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/connected.h"
#include "sketch/geometry/control_points.h"
#include "sketch/geometry/display_reset.h"
#include "sketch/view/arc_editing.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/tools/nostruct_drawing.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <cstdlib>

namespace {

// Maps items from a source rectangle onto a destination, with ScaleObj choosing the treatment by
// item type and calling itself for containers and atom sub-sketches. Positions follow the two
// rectangles, while fonts, arrowheads and bond styles follow a separate factor and change only
// when the spec asks for it. The functions after ScaleObj build that spec from a centre, a pair of
// rectangles or the selection. The spec only points to its rectangles and factor, so these must
// outlive the call.
constexpr uint32_t kFixedBoxFlags = 0x2000;
constexpr int32_t kMinPlusSize = 80;

bool HasRec(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec; }
// Edges are inclusive: top 0 and bottom 99 make a height of 100.
int32_t Height(const SkRect& r) { return r.bottom - r.top + 1; }
int32_t Width(const SkRect& r) { return r.right - r.left + 1; }


// Without order, a mirrored mapping leaves left greater than right, which callers need to notice a
// flip or to keep a line's direction.
SkRect MapRect(const SkRect& r, const SkRect& from, const SkRect& to, bool order) {
  SkPoint a = MappedBetweenRects({r.left, r.top}, from, to);
  SkPoint b = MappedBetweenRects({r.right, r.bottom}, from, to);
  SkRect m = {a.x, a.y, b.x, b.y};
  return order ? SkNormalRect(m) : m;
}

void MapBrackets(SkSgroup* g, const SkRect& from, const SkRect& to) {
  // The stored count is held between 0 and the capacity, so the loop stays within the slots.
  int32_t nb = g->numBrackets < 0 ? 0 : (g->numBrackets > SkSgroupCapacity(g) ? SkSgroupCapacity(g) : g->numBrackets);
  for (int32_t k = 0; k < nb; ++k) {
    int32_t* e = SkSgroupSlots(g)[k].bracket;
    SkPoint a = MappedBetweenRects({e[0], e[1]}, from, to);
    SkPoint b = MappedBetweenRects({e[2], e[3]}, from, to);
    e[0] = a.x;
    e[1] = a.y;
    e[2] = b.x;
    e[3] = b.y;
  }
}

// The largest font size of a styled text (decipoints), 0 when none.
int32_t LargestTextSize(QELGlobalHandle text) {
  int32_t size = -1;
  QELEditTextGetStyleFromHdl(text, nullptr, &size, nullptr, nullptr);
  return size > 0 ? size : 0;
}

void ScaleItemText(Sketch* s, int32_t i, const SkRect& from, const SkRect& to, const SkScaleSpec& spec) {
  QELGlobalHandle text = GetTextObjText(s, i);
  if (!text) return;
  if (!spec.scaleText) {
    // An unscaled text keeps the box it was given.
    QELEditTextSetFlags(text, kFixedBoxFlags);
    return;
  }
  if (!spec.scaleAttributes || Height(from) == 0) return;
  double f = static_cast<double>(Height(to)) / Height(from);
  if (spec.keepMinimum && s->items[i].type == kObjText && IsTextPlusSign(s, i)) {
    int32_t size = LargestTextSize(text);
    // A plus sign does not shrink below the minimum: size 120 at factor 0.5 would be 60, so the
    // factor becomes 80 / 120.
    if (size > 0 && size * f < kMinPlusSize) f = static_cast<double>(kMinPlusSize) / size;
  }
  // The factor goes over in thousandths, rounded up: 80 / 120 becomes 667, as 666 would land just
  // under 80. The tiny subtraction keeps floating-point noise from lifting an exact value to the
  // next thousandth.
  QELEditTextScaleFromHdl(text, static_cast<int32_t>(std::ceil(f * 1000 - 1e-9)));
}

// For the five numbered types, an arrow counts only when the second-lowest byte of arrowWord is
// non-zero.
bool HasArrowPosition(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  return ((t == 4 || t == 7 || t == 8 || t == 24 || t == 25) && ((SkHeader(s, i)->arrowWord >> 8) & 0xFF)) ||
         t == kObjRxnArrow || t == kObj3DNormal;
}

}  // namespace

// Cuts to thousandths rather than rounding: heights 200 over 300 give 0.666. The product is formed
// in 64 bits so that tall rectangles do not overflow.
double ScaleFactorOf(const SkRect& d, const SkRect& s) {
  int32_t hs = Height(s);
  if (hs == 0) return 1.0;
  return static_cast<double>(static_cast<int64_t>(Height(d)) * 1000 / hs) / 1000.0;
}


// Does nothing without a record or either rectangle; a missing factor counts as 1. Attributes such
// as fonts need both scaleAttributes and scaleText.
void ScaleObj(Sketch* s, int32_t i, const SkScaleSpec& spec) {
  if (!HasRec(s, i) || !spec.source || !spec.destination) return;
  const SkRect& from = *spec.source;
  const SkRect& to = *spec.destination;
  int32_t t = s->items[i].type;
  // These types ignore a scaling that leaves the width or the height as it was. The return comes
  // before the item is marked changed and before its crop is mapped.
  if ((t == 20 || t == 24 || t == 26 || t == 35) &&
      (Height(from) == Height(to) || Width(from) == Width(to)))
    return;
  MarkObjChanged(s, i);
  double factor = spec.factor ? *spec.factor : 1.0;
  const bool attrs = spec.scaleAttributes != 0;
  const bool attrsText = attrs && spec.scaleText;
  if (attrs) {
    // Reaction arrows and 3D normals scale their heads even when scaleText is off.
    if ((spec.scaleText && HasArrowPosition(s, i)) || t == kObjRxnArrow || t == kObj3DNormal)
      ScaleArrowheads(s, i, factor, spec.keepMinimum);
  } else if (GetInteractiveScale(nullptr)) {
    // The drawing code previews arrowheads at the dragged size.
    SetInteractiveScaleFactor(factor);
  }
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
      for (int32_t k = 0; k < n; ++k) SetPolyPoint(s, i, k, MappedBetweenRects(GetPolyPoint(s, i, k), from, to));
      break;
    }
    case 7: {
      auto* g = SkRec<SkGraphicRec>(s, i);
      SkRect m = MapRect(g->geom, from, to, false);
      bool flipX = (m.right < m.left) != (g->geom.right < g->geom.left);
      bool flipY = (m.bottom < m.top) != (g->geom.bottom < g->geom.top);
      g->geom = SkNormalRect(m);
      for (auto& p : g->arcEnds) p = MappedBetweenRects(p, from, to);
      // One flip mirrors the arc, which reverses the direction between its ends, so they are
      // swapped. Two flips amount to a half turn and keep the order.
      if (flipX != flipY) std::swap(g->arcEnds[0], g->arcEnds[1]);
      break;
    }
    case 9:
    case 35: {
      // A text's geometry is its bounding rectangle: mapped once.
      SkRect r;
      GetObjBounds(s, i, &r);
      SetObjBounds(s, i, MapRect(r, from, to, true));
      ScaleItemText(s, i, from, to, spec);
      break;
    }
    case 10: case 12: case 22: case 23: {
      if (Sketch* c = GetObjChildSketch(s, i)) {
        // The children get their own copy of the spec, with z boxes computed from the atoms of
        // this container instead of those of its parent.
        SkScaleSpec child = spec;
        child.has3D = 0;
        if (attrsText && factor != 1.0 && CountAtomsInTree(c, 0, 0))
          child.has3D = Make3DScaleBoxes(c, factor, &child.zSource, &child.zDestination);
        for (int32_t k = 0; k < c->itemCount; ++k) ScaleObj(c, k, child);
      }
      // The header is fetched again after the children have been scaled, before its bounds are
      // mapped.
      h = SkHeader(s, i);
      // An all-zero rectangle on type 12 stays zero; mapping it could turn it into a real
      // position.
      if (!(t == 12 && SkRectIsZero(h->bounds))) h->bounds = MapRect(h->bounds, from, to, true);
      break;
    }
    case 11:
    case 15:
      h->bounds = MapRect(h->bounds, from, to, true);
      break;
    case 17:
    case 19:
    case 20: {
      SkRect r;
      GetObjBounds(s, i, &r);
      SetObjBounds(s, i, MapRect(r, from, to, true));
      if (attrsText) ScaleObjFont(s, i, factor);
      break;
    }
    case 24:
      MapCircArc(s, i, from, to);
      break;
    case kObjNoStruct: {
      SkRect r;
      GetObjBounds(s, i, &r);
      SkRect mapped = MapRect(r, from, to, true);
      SetObjBounds(s, i, mapped);
      if (attrsText) {
        ScaleObjFont(s, i, factor);
        // Measuring has to follow the font change, because the box read back next must have the
        // new label size.
        MeasureNoStruct(s, i);
        SkRect sized;
        GetObjBounds(s, i, &sized);
        // The label box keeps its size and is centred where the mapped
        // box lies.
        int32_t w = sized.right - sized.left, hh = sized.bottom - sized.top;
        // A mapped box from 100 to 300 with a label 80 wide puts the left edge at 100 + (200 - 80)
        // / 2 = 160.
        int32_t left = mapped.left + ((mapped.right - mapped.left) - w) / 2;
        int32_t top = mapped.top + ((mapped.bottom - mapped.top) - hh) / 2;
        SetObjBounds(s, i, {left, top, left + w, top + hh});
      }
      break;
    }
    case kObjBond:
      // No position is mapped for a bond here; only its style is scaled.
      if (attrsText) ScaleBondStyle(s, i, factor);
      break;
    case kObjAtom: {
      auto* a = SkRec<SkAtom>(s, i);
      SkPoint p = MappedBetweenRects({a->xInt, a->yInt}, from, to);
      SkSetAtomPoint(s, i, p);
      if (attrsText) {
        if (GetDisplayResetMode() != 0) SkScaleAtomDisplay(s, i, factor);
        // An atom with a sub-sketch passes the scaling on to the items inside, using z boxes made
        // from that sub-sketch. The atom's own z is scaled only when it has none. The lock must be
        // released after the loop.
        if (Sketch* f = SkLockAtomSubSketch(s, i)) {
          SkScaleSpec child = spec;
          child.has3D = Make3DScaleBoxes(f, factor, &child.zSource, &child.zDestination);
          for (int32_t k = 0; k < f->itemCount; ++k) ScaleObj(f, k, child);
          SkUnlockAtomSubSketch(s, i, f);
        } else if (spec.has3D) {
          ScaleAtomZ(s, i, spec.zSource, spec.zDestination);
        }
      }
      break;
    }
    case kObjSgroup: {
      auto* g = SkRec<SkSgroup>(s, i);
      if (SkSgroupTypeOf(g) >= 3) MapBrackets(g, from, to);
      if (attrsText) ScaleSgroupAttributes(s, i, factor);
      break;
    }
    default: {
      // For 3D items only the feature sizes change; no rectangle is mapped.
      if (t >= kObjFirst3D && t <= kObjLast3D) {
        if (attrsText) Scale3DAttributes(s, i, factor);
        break;
      }
      SkRect r;
      GetObjBounds(s, i, &r);
      // Lines and reaction arrows keep their corners unsorted, since sorting them would lose which
      // end is which.
      SetObjBounds(s, i, MapRect(r, from, to, t != kObjLine && t != kObjRxnArrow));
      if (attrsText && IsCurvedArrow(s, i)) ScaleArrowShaftSpacing(s, i, factor);
      break;
    }
  }
  if (s->items[i].flags & kItemHasCrop) SkHeader(s, i)->crop = MapRect(SkHeader(s, i)->crop, from, to, true);
}

void ScaleObjRect(Sketch* s, int32_t i, const void* spec) {
  if (spec) ScaleObj(s, i, *static_cast<const SkScaleSpec*>(spec));
}

// Describes the scaling by two squares about the centre with half sides from and to. With 150 and
// 100 the inclusive heights are 301 and 201, so the attribute factor is 1.497 rather than 1.5. The
// filter is tested on the top level only; what a passing container holds is scaled with it.
void ScaleSketchAround(Sketch* s, int32_t cx, int32_t cy, int32_t to, int32_t from, uint32_t filter) {
  if (!s) return;
  SkRect src = {cx - from, cy - from, cx + from, cy + from};
  SkRect dst = {cx - to, cy - to, cx + to, cy + to};
  double factor = ScaleFactorOf(dst, src);
  SkScaleSpec spec{&src, &dst, 1, 1, &factor, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
  if (CountAtomsInTree(s, 0, 0)) spec.has3D = Make3DScaleBoxes(s, factor, &spec.zSource, &spec.zDestination);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkPassesFilter(s->items[i].flags, filter)) ScaleObj(s, i, spec);
}

void ScaleObjToRect(Sketch* s, int32_t i, const SkRect& source, const SkRect& destination, int scaleAttributes) {
  if (!HasRec(s, i)) return;
  double factor = ScaleFactorOf(destination, source);
  SkScaleSpec spec{&source, &destination, scaleAttributes, 1, &factor, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
  // The z boxes come from the atoms of the whole sketch, not from this item alone.
  spec.has3D = Make3DScaleBoxes(s, factor, &spec.zSource, &spec.zDestination);
  ScaleObj(s, i, spec);
}

// A percent of 100 stands for no change of size. The scratch flag is cleared first so that
// leftovers from earlier use do not join the selection, and cleared again at the end even when
// nothing was scaled.
void ScaleSelection(Sketch* s, int32_t, int32_t percent) {
  if (!s) return;
  SketchObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~kItemScratch8), 1, 0);
  // Atoms of selected bonds are marked before the bounds are taken, so they count towards the
  // centre and are scaled as well.
  MarkBondAtoms(s, kItemSelected, kItemScratch8);
  SkRect r = {0, 0, 0, 0};
  if (SketchObjOp(s, kOpUnionBounds, kItemSelected | kItemScratch8, reinterpret_cast<intptr_t>(&r), 1, 0) > 0)
    ScaleSketchAround(s, (r.left + r.right) / 2, (r.top + r.bottom) / 2, percent, 100, kItemSelected | kItemScratch8);
  SketchObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~kItemScratch8), 1, 0);
}

// Child sketches go first, and each level scales about the centre of its own selection.
void ScaleSelectionDeep(Sketch* s, int32_t percent) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(s, i)) ScaleSelectionDeep(c, percent);
  ScaleSelection(s, 0, percent);
}
