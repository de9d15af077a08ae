// Flipping objects about a centre or a line.
#include "sketch/tools/object_flip.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/geometry/control_points.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/object_bounds.h"

#include <cmath>

namespace {

// Mirrors sketch items in place, either about a centre or in a line. FlipSelection joins the boxes
// of the selected items, takes the centre and lets FlipTree hand each selected item to
// FlipObjAbout, which picks the treatment by item type and goes down into child sketches with the
// same centre. Atoms carry the positions of the chemistry, so a bond only has its stereo codes
// swapped. FlipSelectionAboutLine is a separate path that works on the atoms and bonds of one
// sketch, atoms first.
bool HasRec(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec; }

// The image of v is 2c - v, so 130 about 100 becomes 70. Doubling c can leave the 32-bit range,
// hence the 64-bit sum and the clamp to the nearest limit.
int32_t Mirror1(int32_t v, int32_t c) {
  int64_t r = 2 * static_cast<int64_t>(c) - v;
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(r);
}

SkPoint MirrorPoint(SkPoint p, SkPoint c, int vertical) {
  if (vertical) return {p.x, Mirror1(p.y, c.y)};
  return {Mirror1(p.x, c.x), p.y};
}

// The corners are mirrored but not put in order: left 10 and right 30 about x 25 give left 40 and
// right 20. Lines rely on this to keep their start and end; callers that need an ordered box pass
// the result through SkNormalRect.
SkRect MirrorRect(const SkRect& r, SkPoint c, int vertical) {
  SkPoint a = MirrorPoint({r.left, r.top}, c, vertical);
  SkPoint b = MirrorPoint({r.right, r.bottom}, c, vertical);
  return {a.x, a.y, b.x, b.y};
}

// Control points are numbered from 1, so the loop includes n.
void MirrorCtrlPoints(Sketch* s, int32_t i, SkPoint c, int vertical) {
  int32_t n = GetObjNumCtrlPoints(s, i);
  for (int32_t k = 1; k <= n; ++k) {
    SkPoint p = {0, 0};
    GetObjCtrlPoint(s, i, k, &p);
    SetObjCtrlPoint(s, i, k, MirrorPoint(p, c, vertical));
  }
}

// Moves the item so that the centre of the box lands on its mirror image.
void MoveBoxCentre(Sketch* s, int32_t i, const SkRect& box, SkPoint c, int vertical) {
  RECT r = {box.left, box.top, box.right, box.bottom};
  POINT m;
  QELCalcCenter(&r, &m);
  // Only the centre is mirrored and the item is shifted by the difference: a centre at 40 about 50
  // goes to 60, a move of 20. The content itself is not reversed.
  SkPoint to = MirrorPoint({m.x, m.y}, c, vertical);
  MoveObj(s, i, to.x - m.x, to.y - m.y);
}

void FlipCircArc(Sketch* s, int32_t i, SkPoint c, int vertical) {
  auto* g = SkRec<SkGraphicRec>(s, i);
  for (auto& p : g->circArc) p = MirrorPoint(p, c, vertical);
  g->corner = MirrorPoint(g->corner, c, vertical);
  // The corner point serves as the circle's centre, and the box is rebuilt from its distance to
  // the first arc point. With corner (50,50) and arc point (53,54) the radius is 5 and the box
  // runs from 45 to 55 both ways.
  double r = std::hypot(static_cast<double>(g->circArc[0].x) - g->corner.x,
                        static_cast<double>(g->circArc[0].y) - g->corner.y);
  int32_t ri = static_cast<int32_t>(std::lround(r));
  g->geom = {g->corner.x - ri, g->corner.y - ri, g->corner.x + ri, g->corner.y + ri};
}

void FlipBrackets(Sketch* s, int32_t i, SkPoint c, int vertical) {
  auto* g = SkRec<SkSgroup>(s, i);
  if (SkSgroupTypeOf(g) < 3) return;
  // The stored count is held between 0 and the capacity, so the loop cannot run past the slots.
  int32_t n = g->numBrackets < 0 ? 0 : (g->numBrackets > SkSgroupCapacity(g) ? SkSgroupCapacity(g) : g->numBrackets);
  for (int32_t k = 0; k < n; ++k) {
    // The four numbers are two end points, x before y. Both images are worked out before the first
    // write, because the writes go over the same four numbers.
    int32_t* e = SkSgroupSlots(g)[k].bracket;
    SkPoint a = MirrorPoint({e[0], e[1]}, c, vertical);
    SkPoint b = MirrorPoint({e[2], e[3]}, c, vertical);
    // Swapped ends keep the bracket's open side towards its members.
    e[0] = b.x;
    e[1] = b.y;
    e[2] = a.x;
    e[3] = a.y;
  }
}

void FlipAtom(Sketch* s, int32_t i, SkPoint c, int vertical) {
  auto* a = SkRec<SkAtom>(s, i);
  // A residue atom owns a sketch of its own. Its items turn about the outer centre, not their own,
  // so they stay in step with the atom.
  if (a->element == kElemResidue && a->subSketch) {
    if (Sketch* f = LockSketch(a->subSketch)) {
      for (int32_t k = 0; k < f->itemCount; ++k) FlipObjAbout(f, k, c, vertical);
      // UnlockSketch returns the handle to keep, and the record is looked up again instead of
      // reusing the pointer taken before the nested flips.
      SkRec<SkAtom>(s, i)->subSketch = UnlockSketch(f);
    }
  }
  // Atom positions are real numbers and are mirrored as such, without the rounding and clamping of
  // the integer points.
  SkRealPoint p = SkGetAtomXY(s, i);
  if (vertical)
    p.y = 2.0 * c.y - p.y;
  else
    p.x = 2.0 * c.x - p.x;
  SkSetAtomXY(s, i, p);
}

// Goes down only into items that are not selected. FlipObjAbout already takes a selected group's
// children along, and a second flip about the same centre would put them back where they were.
void FlipTree(Sketch* s, SkPoint c, int vertical) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].flags & kItemSelected)
      FlipObjAbout(s, i, c, vertical);
    else if (Sketch* child = GetObjChildSketch(s, i))
      FlipTree(child, c, vertical);
  }
}

bool IsEmptyContainer(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  bool container = t == kObjSubsketch || t == kObjMolGroup || t == kObjSchemeGroup || t == kObjRGroupGroup;
  return container && GetObjChildSketch(s, i) == nullptr;
}

// The geometry rectangles of the selected items of the tree.
bool SelectedGeometry(Sketch* s, SkRect* out, bool have) {
  // The flag have tells whether out holds a box yet. The first box replaces out instead of being
  // joined to it, as a join with the initial zero rectangle would pull the centre towards the
  // origin.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].flags & kItemSelected) {
      // A molecule read from a file with its chiral flag can stand beside
      // its group item, not inside it: such a group has no drawing of its
      // own, and its stale box would pull the centre off the molecule.
      if (IsEmptyContainer(s, i)) continue;
      SkRect r;
      GetObjBoundingBox(s, i, &r);
      // An arc is measured by the rectangle that FlipObjAbout mirrors, so an arc flipped alone
      // keeps its rectangle in place, give or take rounding of the centre.
      if (s->items[i].type == kObjArc) r = SkNormalRect(SkRec<SkGraphicRec>(s, i)->geom);
      *out = have ? SkUnionRect(*out, r) : r;
      have = true;
    } else if (Sketch* child = GetObjChildSketch(s, i)) {
      have = SelectedGeometry(child, out, have);
    }
  }
  return have;
}

}  // namespace

// The stereo code sits in bits 17 to 19 of typeWord and the side code in bits 2 and 3 of
// displayWord. Codes 1 and 6 trade places, so 0x20000 becomes 0xC0000, and a displayWord of 4
// becomes 8. Other codes and bits are kept, and the bond is marked changed only if a code was
// swapped.
void SwapBondStereo(Sketch* s, int32_t bond) {
  if (!HasRec(s, bond) || s->items[bond].type != kObjBond) return;
  auto* b = SkRec<SkBond>(s, bond);
  uint32_t stereo = (b->typeWord >> 17) & 7;
  bool changed = false;
  if (stereo == 1 || stereo == 6) {
    b->typeWord = (b->typeWord & ~(7u << 17)) | ((stereo == 1 ? 6u : 1u) << 17);
    changed = true;
  }
  uint32_t side = (b->displayWord >> 2) & 3;
  if (side == 1 || side == 2) {
    b->displayWord = (b->displayWord & ~(3u << 2)) | ((side == 1 ? 2u : 1u) << 2);
    changed = true;
  }
  if (changed) MarkObjChanged(s, bond);
}

// Deleted and locked items are turned away before anything is touched, so a locked group also
// keeps its children where they are. A crop rectangle is mirrored here for whatever type carries
// one, ahead of the treatment by type.
void FlipObjAbout(Sketch* s, int32_t i, SkPoint c, int vertical) {
  if (!HasRec(s, i) || (s->items[i].flags & (kItemDeleted | kItemLocked))) return;
  MarkObjChanged(s, i);
  if (s->items[i].flags & kItemHasCrop)
    SkHeader(s, i)->crop = SkNormalRect(MirrorRect(SkHeader(s, i)->crop, c, vertical));
  int32_t t = s->items[i].type;
  switch (t) {
    case kObjLine:
    case kObjRxnArrow: {
      SkRect r;
      GetObjBounds(s, i, &r);
      // Ends keep their order, so arrowheads stay at their end; the
      // stored reaction attachments no longer say which side is which.
      SetObjBounds(s, i, MirrorRect(r, c, vertical));
      DetachRxnAttachments(s, i);
      if (t == kObjRxnArrow) NumberReactionComponents(s, i);
      return;
    }
    case kObjRect:
    case kObjRoundRect:
    case kObjEllipse:
    case kObjBracketRect: {
      SkRect r;
      GetObjBounds(s, i, &r);
      // These shapes have no start or end, so the mirrored corners are put back in order.
      SetObjBounds(s, i, SkNormalRect(MirrorRect(r, c, vertical)));
      return;
    }
    case kObjPolygon:
    case kObjSpline:
    case kObjSmoothSpline:
      MirrorCtrlPoints(s, i, c, vertical);
      return;
    case kObjArc: {
      auto* g = SkRec<SkGraphicRec>(s, i);
      g->geom = SkNormalRect(MirrorRect(g->geom, c, vertical));
      SkPoint a = MirrorPoint(g->arcEnds[0], c, vertical);
      SkPoint b = MirrorPoint(g->arcEnds[1], c, vertical);
      // A mirror turns the sweep around: swapped ends keep its direction.
      g->arcEnds[0] = b;
      g->arcEnds[1] = a;
      return;
    }
    case kObjSubsketch:
    case kObjMolGroup:
    case kObjSchemeGroup:
    case kObjRGroupGroup: {
      if (Sketch* child = GetObjChildSketch(s, i))
        for (int32_t k = 0; k < child->itemCount; ++k) FlipObjAbout(child, k, c, vertical);
      // Comes after the loop, so that the group's bounds are worked out from the children's new
      // places.
      CalcObjectBounds(s, i);
      return;
    }
    case kObjCircArc:
      FlipCircArc(s, i, c, vertical);
      return;
    case kObjBond:
      SwapBondStereo(s, i);
      return;
    case kObjAtom:
      FlipAtom(s, i, c, vertical);
      return;
    case kObjSgroup:
      FlipBrackets(s, i, c, vertical);
      return;
    default: {
      SkRect r;
      GetObjBoundingBox(s, i, &r);
      MoveBoxCentre(s, i, r, c, vertical);
      return;
    }
  }
}

// Using the item's own centre keeps it where it stands, while FlipSelection may carry items across
// to the other side of the common centre.
void FlipObject(Sketch* s, int32_t i, int vertical) {
  if (!HasRec(s, i)) return;
  SkRect r;
  GetObjBoundingBox(s, i, &r);
  RECT w = {r.left, r.top, r.right, r.bottom};
  POINT m;
  QELCalcCenter(&w, &m);
  FlipObjAbout(s, i, {m.x, m.y}, vertical);
}

void FlipSelection(Sketch* s, int vertical) {
  if (!s) return;
  SkRect u = {0, 0, 0, 0};
  if (!SelectedGeometry(s, &u, false)) return;
  RECT w = {u.left, u.top, u.right, u.bottom};
  POINT m;
  QELCalcCenter(&w, &m);
  FlipTree(s, {m.x, m.y}, vertical);
  // A flipped arrow may point the other way: its reaction is read again
  // once everything selected lies where the flip put it.
  UpdateReactionArrowsOfSet(s, kItemSelected);
}

// An item counts when it has either of the two flags, and child sketches are not entered.
void FlipSelectionAboutLine(Sketch* s, SkPoint a, SkPoint b) {
  if (!s) return;
  const uint32_t marked = kItemSelected | kItemScratch8;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if ((s->items[i].flags & kItemDeleted) || !(s->items[i].flags & marked) || !HasRec(s, i)) continue;
    if (s->items[i].type != kObjAtom) continue;
    SkRealPoint p = SkGetAtomXY(s, i);
    double x = p.x, y = p.y;
    ReflectPointInLine(&x, &y, a.x, a.y, b.x, b.y);
    MoveAtomXY(s, i, x - p.x, y - p.y);
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if ((s->items[i].flags & kItemDeleted) || !(s->items[i].flags & marked) || !HasRec(s, i)) continue;
    if (s->items[i].type != kObjBond) continue;
    auto* bd = SkRec<SkBond>(s, i);
    if (!SkValidItem(s, bd->atom1) || !SkValidItem(s, bd->atom2)) continue;
    // A bond with only one marked end keeps its stereo codes, since its other atom has not been
    // reflected.
    if (!(s->items[bd->atom1].flags & marked) || !(s->items[bd->atom2].flags & marked)) continue;
    MarkObjChanged(s, i);
    SwapBondStereo(s, i);
  }
}
