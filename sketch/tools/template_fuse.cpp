// Placing and fusing a merged template.
#include "sketch/tools/template_fuse.h"

#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/grid.h"
#include "sketch/residues/residue_attachment_choice.h"

#include <initializer_list>
#include <cmath>

namespace {

// Lays a template on a drawing by moving, turning and scaling the objects marked with
// kItemScratch8, then joining the two sketches and fusing atoms. The caller has to set the marks
// first, since the movers find the template by them alone. FuseAtAtom and FuseAtBond finish their
// geometry before calling JoinSketches, because item indexes can change in the join; afterwards
// they work with the updated ones. The small lookups at the top treat a deleted item, an item
// without a record and one of the wrong type alike, as absent.
bool Live(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

SkAtom* AtomOf(Sketch* s, int32_t i) { return Live(s, i) && SkType(s, i) == kObjAtom ? SkRec<SkAtom>(s, i) : nullptr; }
SkBond* BondOf(Sketch* s, int32_t i) { return Live(s, i) && SkType(s, i) == kObjBond ? SkRec<SkBond>(s, i) : nullptr; }

int32_t BondCount(Sketch* s, int32_t atom) {
  SkAtom* a = AtomOf(s, atom);
  return a ? a->bondCount : 0;
}

// Searches depth first, an item before its contents, so a matching container wins over what it
// holds. A residue atom is itself passed over, but its child sketch is still searched. *out is
// written on a match alone.
int32_t FindMarkedIn(Sketch* s, int32_t kind, uint32_t filter, Sketch** out) {
  if (!s) return -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    int32_t t = SkType(s, i);
    bool residue = t == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemResidue;
    if (!residue && (kind == 0 || t == kind) && SkPassesFilter(s->items[i].flags, filter)) {
      if (out) *out = s;
      return i;
    }
    if (Sketch* c = GetObjChildSketch(s, i)) {
      int32_t r = FindMarkedIn(c, kind, filter, out);
      if (r >= 0) return r;
    }
  }
  return -1;
}

// Calls f on each marked item, or on the items inside an unmarked
// container; a marked container stands for its contents.
template <typename F>
void ForEachMarked(Sketch* s, F&& f) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].flags & kItemScratch8)
      f(s, i);
    else if (Sketch* c = GetObjChildSketch(s, i))
      ForEachMarked(c, f);
  }
}

// Unlike ForEachMarked, this visits a container and its contents both, whatever their marks.
template <typename F>
void ForEachItemDeep(Sketch* s, F&& f) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    f(s, i);
    if (Sketch* c = GetObjChildSketch(s, i)) ForEachItemDeep(c, f);
  }
}

// Every bond inside the marked objects.
template <typename F>
void ForEachBondIn(Sketch* s, bool inside, F&& f) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    // The mark is inherited: a bond without its own mark counts when a container around it is
    // marked.
    bool in = inside || (s->items[i].flags & kItemScratch8);
    if (SkType(s, i) == kObjBond && in) f(s, i);
    if (Sketch* c = GetObjChildSketch(s, i)) ForEachBondIn(c, in, f);
  }
}

// The side of the bond (atom1 to atom2) on which its neighbours lie: the
// side of its ring for a ring bond; 0 when they balance or there are none.
int BondRingSide(Sketch* s, int32_t bond) {
  // Adds up the sides on which the neighbours of both ends lie, leaving out the bond's own two
  // atoms. With two ring neighbours at +1 and a substituent at -1 the sum is 1, so the ring's side
  // wins.
  SkBond* b = BondOf(s, bond);
  if (!b) return 0;
  int sum = 0;
  for (int32_t end : {b->atom1, b->atom2}) {
    SkAtom* a = AtomOf(s, end);
    if (!a) continue;
    for (int32_t k = 0; k < a->bondCount; ++k) {
      int32_t n = SkGetAtomNeighbor(s, end, k);
      if (n < 0 || n == b->atom1 || n == b->atom2) continue;
      sum += BondSideOfPoint(s, bond, SkGetAtomPoint(s, n));
    }
  }
  return sum > 0 ? 1 : sum < 0 ? -1 : 0;
}

SkRealPoint Sub(SkRealPoint a, SkRealPoint b) { return {a.x - b.x, a.y - b.y}; }
SkRealPoint Add(SkRealPoint a, SkRealPoint b) { return {a.x + b.x, a.y + b.y}; }

}  // namespace

int32_t FindFirstMarked(Sketch* sketch, int32_t kind, uint32_t filter, Sketch** out) {
  return FindMarkedIn(sketch, kind, filter, out);
}

// Deleted items get the bits too, since this walk does not test Live; a null child sketch ends the
// recursion.
void SetFlagsDeep(Sketch* s, uint32_t bits) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    s->items[i].flags |= bits;
    SetFlagsDeep(GetObjChildSketch(s, i), bits);
  }
}

void ClearFlagsDeep(Sketch* s, uint32_t bits) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    s->items[i].flags &= ~bits;
    ClearFlagsDeep(GetObjChildSketch(s, i), bits);
  }
}

// A marked container is moved with one call. ForEachMarked does not go into it, so its contents
// are not shifted a second time.
void MoveMarkedBy(Sketch* sketch, double dx, double dy) {
  const double v[3] = {dx, dy, 0};
  ForEachMarked(sketch, [&](Sketch* s, int32_t i) { MoveObj3D(s, i, v); });
}

// from and to are directions, not points; if either has no length nothing is turned. About centre
// (0, 0), from (3, 4) has length 5 and becomes the arm point (6000, 8000).
void RotateMarkedAbout(Sketch* sketch, SkRealPoint centre, SkRealPoint from, SkRealPoint to) {
  double a = std::hypot(from.x, from.y), b = std::hypot(to.x, to.y);
  if (a <= 0 || b <= 0) return;
  // Both arms get the same long length, so the turn neither scales nor
  // loses precision on short vectors.
  constexpr double kArm = 10000;
  SkRealPoint p1{centre.x + from.x / a * kArm, centre.y + from.y / a * kArm};
  SkRealPoint p2{centre.x + to.x / b * kArm, centre.y + to.y / b * kArm};
  RotateSketchObjsD(sketch, centre, p1, p2, 0);
}

void ScaleMarkedAbout(Sketch* sketch, SkRealPoint centre, double factor) {
  // The negated test also turns away NaN. A factor within 1e-9 of 1 would change nothing visible.
  if (!(factor > 0) || std::fabs(factor - 1) < 1e-9) return;
  constexpr double kArm = 10000;
  // Scaling is a turn by no angle with arms of unequal length: a factor of 1.5 takes an arm of
  // 10000 to 15000 along the same direction.
  RotateSketchObjsD(sketch, centre, {centre.x + kArm, centre.y}, {centre.x + kArm * factor, centre.y}, 0);
}

double MarkedBondLength(Sketch* sketch) {
  double sum = 0;
  int32_t n = 0;
  ForEachBondIn(sketch, false, [&](Sketch* s, int32_t b) {
    sum += BondLength(s, b);
    ++n;
  });
  return n ? sum / n : 0;
}

void CopyBondDisplayToTemplate(Sketch* templ, Sketch* hitSketch, int32_t hitBond) {
  SkBond* hb = BondOf(hitSketch, hitBond);
  if (!templ || !hb) return;
  int32_t hitAtom = hb->atom1;
  ForEachItemDeep(templ, [&](Sketch* s, int32_t i) {
    if (SkType(s, i) == kObjAtom) CopyAtomLabelStyle(s, i, hitSketch, hitAtom);
    if (SkType(s, i) == kObjBond) CopyBondStyleBetween(s, i, hitSketch, hitBond);
  });
}

void PlaceTemplate(Sketch* sketch, SkPoint point, int32_t item, Sketch* itemSketch, int turn) {
  SkRealPoint ref;
  if (SkBond* b = BondOf(itemSketch, item)) {
    SkRealPoint a1 = SkGetAtomXY(itemSketch, b->atom1), a2 = SkGetAtomXY(itemSketch, b->atom2);
    ref = {(a1.x + a2.x) / 2, (a1.y + a2.y) / 2};
  } else if (AtomOf(itemSketch, item)) {
    ref = SkGetAtomXY(itemSketch, item);
    // Just the atom case snaps to the grid; a bond's midpoint goes exactly to the point given.
    if (IsGridOn()) SnapToGrid(&point);
  } else {
    return;
  }
  SkRealPoint at = PointToDPoint(point);
  // The move comes before the scaling, so that the reference point already lies on the scaling
  // centre and stays there.
  MoveMarkedBy(sketch, at.x - ref.x, at.y - ref.y);
  // Stays 0 for a lone atom placed without turn, which then skips the scaling. Otherwise a
  // measured length of 200 against a standard of 300 would scale by 1.5.
  double own = 0;
  if (turn) {
    own = MarkedBondLength(sketch);
  } else if (AtomOf(itemSketch, item) && BondCount(itemSketch, item) > 0) {
    int irregular = 0;
    own = GetAtomBondLength(itemSketch, item, &irregular);
  } else if (SkBond* b = BondOf(itemSketch, item)) {
    (void)b;
    own = BondLength(itemSketch, item);
  }
  // A template whose bonds have no length cannot be scaled: it is placed
  // as it is.
  if (own > 0.5) ScaleMarkedAbout(sketch, at, GetStdBondLength() / own);
}

void PlaceUnattached(Sketch* sketch, SkPoint point) {
  SkRect r{};
  bool any = false;
  ForEachMarked(sketch, [&](Sketch* s, int32_t i) {
    SkRect b = SkHeader(s, i)->bounds;
    // An atom counts with its position alone, so the extent of its label does not shift the
    // template.
    if (SkType(s, i) == kObjAtom) {
      SkPoint p = SkGetAtomPoint(s, i);
      b = {p.x, p.y, p.x, p.y};
    }
    // The first rectangle replaces r instead of being united with it; the zero rectangle would
    // otherwise pull the origin into the bounds.
    r = any ? SkUnionRect(r, b) : b;
    any = true;
  });
  // Bounds starting at (100, 50) and a point at (400, 200) give a move by (300, 150).
  if (any) MoveMarkedBy(sketch, point.x - r.left, point.y - r.top);
}

int FuseAtAtom(Sketch* sketch, int32_t* hitAtom, Sketch** hitSketch, int32_t tAtom, Sketch* tSketch, int bond,
               int32_t residueAttachment, int labelShown) {
  Sketch* hs = *hitSketch;
  int32_t hit = *hitAtom;
  if (!AtomOf(hs, hit) || !AtomOf(tSketch, tAtom)) return 0;
  double length = GetStdBondLength();
  int irregular = 0;
  if (bond) length = GetAtomBondLength(hs, hit, &irregular);
  // The bond order handed to ComputeSproutPoint: 1 for a new bond, that of the template atom's
  // bond when it has exactly one, else -1.
  int32_t order = -1;
  if (bond) {
    order = 1;
  } else if (BondCount(tSketch, tAtom) == 1) {
    SkBond* tb = BondOf(tSketch, SkAtomBondList(AtomOf(tSketch, tAtom))[0]);
    order = tb ? BondTypeOrder(SkBondType(tb)) : 1;
  }
  SkRealPoint v{0, 0};
  ComputeSproutPoint(hs, hit, &v, 0, order, static_cast<int32_t>(length));
  // No free direction; this leaves before the template has been moved.
  if (v.x == 0 && v.y == 0) return 0;
  ScaleVectorToLength(&v, length);
  SkRealPoint hp = SkGetAtomXY(hs, hit);
  // target is where the template atom goes and ref is the point its free side must face. With the
  // hit atom at (0, 0) and v (100, 0), bonding gives target (100, 0) and ref (0, 0), so the
  // template looks back at the hit atom. Fusing at an atom with several bonds gives target (0, 0)
  // and ref (-100, 0), so the template's body extends along v.
  SkRealPoint target = bond ? Add(hp, v) : hp;
  SkRealPoint ref = hp;
  if (!bond) ref = BondCount(hs, hit) == 1 ? SkGetAtomXY(hs, SkGetAtomNeighbor(hs, hit, 0)) : Sub(hp, v);

  SkRealPoint tp = SkGetAtomXY(tSketch, tAtom);
  MoveMarkedBy(sketch, target.x - tp.x, target.y - tp.y);
  SkRealPoint own{0, 0};
  if (bond || BondCount(tSketch, tAtom) != 1) {
    ComputeSproutPoint(tSketch, tAtom, &own, 0, 1, static_cast<int32_t>(length));
  } else {
    SkRealPoint n = SkGetAtomXY(tSketch, SkGetAtomNeighbor(tSketch, tAtom, 0));
    // Points from the only neighbour through the atom, so turning it towards ref puts that
    // neighbour on the side away from ref.
    own = Sub(SkGetAtomXY(tSketch, tAtom), n);
  }
  RotateMarkedAbout(sketch, target, own, Sub(ref, target));

  // hit and tAtom are passed by address and follow their atoms into the joined sketch; from here
  // on they belong to joined, not to hs or tSketch.
  Sketch* joined = JoinSketches(hs, &hit, tSketch, &tAtom);
  if (!joined) return 0;
  // The hit atom's own last bond, before the new one joins it.
  int32_t lastBond = SkGetAtomLastBond(joined, hit);
  if (bond) {
    if (residueAttachment >= 0) AddResidueAttachment(joined, hit, residueAttachment, tAtom);
    if (AddBondObj(joined, 1, hit, tAtom) < 0) return 0;
    // The drawing's display style is copied to the marked items unless GetAtomBondLength set
    // irregular. A hit atom that had no bond leaves lastBond negative, and the bonds then keep
    // their own style.
    if (!irregular) {
      for (int32_t i = 0; i < joined->itemCount; ++i) {
        if (!Live(joined, i) || !(joined->items[i].flags & kItemScratch8)) continue;
        if (SkType(joined, i) == kObjAtom) CopyAtomDisplayAttrs(joined, i, hit);
        if (SkType(joined, i) == kObjBond && lastBond >= 0) CopyBondDisplayAttrs(joined, i, lastBond);
      }
    }
    DeselectObject(joined, hit);
  } else {
    joined->items[hit].flags |= kItemSelected;
    FuseAtom(joined, tAtom, hit, labelShown);
  }
  TidySketchTree(sketch);
  *hitSketch = joined;
  *hitAtom = hit;
  // Tidying has run since hit was last used, so it is tested again before it is marked as changed.
  if (Live(joined, hit)) MarkObjChanged(joined, hit);
  return 1;
}

int FuseAtBond(Sketch* sketch, int32_t hitBond, Sketch* hs, int32_t tBond, Sketch* ts, int32_t mode, int swap) {
  if (!IsFusableObj(hs, hitBond) || !IsFusableObj(ts, tBond)) return 0;
  SkBond* hb = BondOf(hs, hitBond);
  SkBond* tb = BondOf(ts, tBond);
  // The pairs start out crossed, atom2 on the hit bond's atom1. If both rings lie on side 1, this
  // lays the template bond the opposite way round, which puts its ring on the other side of the
  // drawn bond. If the sides already differ, the straight pairing keeps the rings apart.
  int32_t t1 = tb->atom2, t2 = tb->atom1;
  if (BondRingSide(ts, tBond) != BondRingSide(hs, hitBond) || swap) std::swap(t1, t2);
  int32_t h1 = hb->atom1, h2 = hb->atom2;
  SkRealPoint hp1 = SkGetAtomXY(hs, h1), hp2 = SkGetAtomXY(hs, h2);
  SkRealPoint tp1 = SkGetAtomXY(ts, t1);
  MoveMarkedBy(sketch, hp1.x - tp1.x, hp1.y - tp1.y);
  // t2 is read after the move, so its arm starts at hp1. This turns without scaling: t2 lands on
  // the second hit atom just when both bonds are equally long.
  RotateMarkedAbout(sketch, hp1, Sub(SkGetAtomXY(ts, t2), hp1), Sub(hp2, hp1));
  if (mode != 2 && mode != 3) return 1;
  // Marking the whole template sketch keeps its items recognisable after the join. When both bonds
  // share one sketch this would mark the drawing as well, so it is left out.
  if (hs != ts) {
    for (int32_t i = 0; i < ts->itemCount; ++i) ts->items[i].flags |= kItemSelected | kItemScratch8;
  }
  int32_t j1 = h1, j2 = h2;
  int32_t u1 = t1, u2 = t2;
  Sketch* joined = JoinSketches(hs, &j1, ts, &u1);
  if (!joined) return 0;
  // JoinSketches updates one index from each sketch, and the partner is shifted by the same
  // amount: with h1 = 3, h2 = 5 and j1 = 13, j2 becomes 15.
  if (hs != ts) {
    // The second pair moved with the first.
    j2 = h2 + (j1 - h1);
    u2 = t2 + (u1 - t1);
  }
  // Mode 2 leaves the joined sketch untidied: tidying would split the
  // still unfused template off again and lose its marks before the
  // caller's overlap fusion runs.
  if (mode == 3) {
    // The template's atoms go into the drawing's, not the other way round. u2 and j2 are still
    // needed after the first call, so tidying waits until both pairs are fused.
    FuseAtom(joined, u1, j1, 0);
    FuseAtom(joined, u2, j2, 0);
    TidySketchTreeEx(sketch, 0);
  }
  return 1;
}
