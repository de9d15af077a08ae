/*
 * Places and sizes S-group brackets so that they cross their bonds squarely, leave room for labels
 * and enclose nested S-groups or loose fragments. LevelPass hands S-groups to LayoutSgroupChain,
 * which lays out one and climbs to its parents while something moves. Shared brackets are split
 * before the chain and merged after it, so bonds can be handled one by one. A bracket is a
 * directed line whose direction tells which side is inside. Fragments are marked with temporary
 * flag bits that have to be cleared and freed again.
 */
#include "sketch/chem/records/bracket_layout.h"

#include "core/fonts/font_cache.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bracket_shape.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tree_utils.h"
#include "sketch/geometry/transforms.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/object_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

int32_t SplitPartnerBracket(Sketch* sketch, int32_t sgroup, int32_t r);

namespace {

// The average bond length that gives a layout scale of 1. An average of 396.8496 gives scale 2,
// and a bracket length of 180 then becomes 360.
constexpr double kDefaultBondLength = 198.4248;
// Coordinates a layout step may produce or move by: files may hold any
// 32-bit values, and arithmetic on them must not leave the range.
constexpr int64_t kMaxCoordinate = int64_t{1} << 28;
// Default brackets reach this far to each side, so one across a single bond is 360 long.
constexpr int32_t kDefaultHalfLength = 180;
// Differs from 1 only while LayoutBrackets runs with kLayoutScale. The length and spacing code
// reads it from here instead of taking a parameter.
double g_layoutScale = 1.0;



// The sum is taken in 64 bits, as two coordinates near the 32-bit limit would overflow. The result
// is cut towards zero, so Half(-3, 0) is -1.
int32_t Half(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2); }
// The coordinate along the bond for an axis class from BondAxisClass: x for class 1, y for class
// 2.
int32_t Main(SkPoint p, int32_t c) { return c == 1 ? p.x : p.y; }
int32_t Dist(SkPoint a, SkPoint b) { return PointDistance(ToDrawPoint(a), ToDrawPoint(b)); }

bool InRange(int64_t v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; }
bool InRange(SkPoint p) { return InRange(p.x) && InRange(p.y); }

// Brackets and crossing-bond atoms within the range the layout works in;
// an S-group read with wilder coordinates is left as it is.
bool SgroupInRange(Sketch* s, int32_t g) {
  for (int32_t i = 0; i < SkGetSgroupBracketCount(s, g); ++i) {
    SkRect r{};
    SkGetSgroupBracket(s, g, i, &r);
    if (!InRange(SkPoint{r.left, r.top}) || !InRange(SkPoint{r.right, r.bottom})) return false;
  }
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k) {
    SkBond* b = SkBondItem(s, SkGetSgroupEntryBond(s, g, k));
    if (!b) continue;
    if (!InRange(SkGetAtomPoint(s, b->atom1)) || !InRange(SkGetAtomPoint(s, b->atom2))) return false;
  }
  return true;
}

// S-groups of type 2 or lower get no bracket layout.
bool IsBracketed(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].type == kObjSgroup && !(s->items[i].flags & kItemDeleted) &&
         SkGetSgroupType(s, i) > 2;
}

// Clears one level only, while ClearTree below also reaches the nested sketches. The clearing has
// to go as deep as the marking did.
void ClearLevel(Sketch* s, uint32_t bit) { SketchFlagsOp(s, kOpAndFlags, 0, ~bit); }
void ClearTree(Sketch* s, uint32_t bit) {
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~bit & 0xFFFFFFFFu), 1);
}

Sketch* RootOf(Sketch* s) {
  while (Sketch* p = GetParentSketch(s)) s = p;
  return s;
}

// An item's extent: its bounds, or its point for an atom whose bounds were
// never computed.
bool ItemBox(Sketch* s, int32_t i, SkRect* out) {
  const SkRect& b = SkHeader(s, i)->bounds;
  if (s->items[i].type == kObjAtom && SkRectIsZero(b)) {
    SkPoint p = SkGetAtomPoint(s, i);
    *out = {p.x, p.y, p.x, p.y};
    return true;
  }
  // Other items with zero bounds have no known extent and are left out, or the origin would be
  // drawn into the union.
  if (SkRectIsZero(b)) return false;
  *out = b;
  return true;
}

void UnionMarked(Sketch* s, uint32_t bit, bool tree, bool* any, SkRect* r) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    // A marked item counts with its own box and is not entered. Only unmarked containers are
    // searched, and only in tree mode.
    if (s->items[i].flags & bit) {
      SkRect b;
      if (!ItemBox(s, i, &b)) continue;
      *r = *any ? SkUnionRect(*r, b) : b;
      *any = true;
    } else if (tree) {
      if (Sketch* c = GetObjChildSketch(s, i)) UnionMarked(c, bit, tree, any, r);
    }
  }
}

// Gives each bracket the length n about its middle and keeps its direction. A bracket from y = 0
// to 100 with n = 180 has its middle at 50 and then runs from -40 to 140. Halving n makes an odd
// length one shorter.
void SetBracketLengths(Sketch* s, int32_t g, int32_t n, bool* changed) {
  for (int32_t i = 0; i < SkGetSgroupBracketCount(s, g); ++i) {
    SkRect r;
    SkGetSgroupBracket(s, g, i, &r);
    SkPoint m{Half(r.left, r.right), Half(r.top, r.bottom)};
    POINT p1 = AlongLine(ToDrawPoint(m), n / 2, POINT{r.left, r.top});
    POINT p2 = AlongLine(ToDrawPoint(m), n / 2, POINT{r.right, r.bottom});
    if (SetBracketIfMoved(s, g, i, {p1.x, p1.y, p2.x, p2.y})) *changed = true;
  }
}

int32_t BracketLengthOf(Sketch* s, int32_t g, int32_t i) {
  SkRect r;
  SkGetSgroupBracket(s, g, i, &r);
  return Dist({r.left, r.top}, {r.right, r.bottom});
}

// The longest bracket of the S-groups nested in g whose first crossing
// bond carries the bit.
void NestedBracketLengths(Sketch* s, int32_t g, uint32_t bit, int32_t count, bool tree, Sketch* level,
                          int32_t* longest) {
  for (int32_t b = 0; b < level->itemCount; ++b) {
    if (tree)
      if (Sketch* c = GetObjChildSketch(level, b)) NestedBracketLengths(s, g, bit, count, tree, c, longest);
    if (level->items[b].type != kObjBond || !(level->items[b].flags & bit)) continue;
    for (int32_t h = 0; h < level->itemCount; ++h) {
      if (!IsBracketed(level, h) || (level == s && h == g)) continue;
      // Only the S-group's first crossing bond counts, so an S-group with several marked bonds is
      // measured once.
      if (SkGetSgroupXBondCount(level, h) < 1 || SkGetSgroupEntryBond(level, h, 0) != b) continue;
      bool nested = tree ? IsSgroupInsideMarked(level, h, bit, count) != 0
                         : level == s && IsSgroupNestedIn(s, h, g) != 0;
      if (!nested) continue;
      for (int32_t i = 0; i < SkGetSgroupBracketCount(level, h); ++i)
        *longest = std::max(*longest, BracketLengthOf(level, h, i));
    }
  }
}

// Makes the bracket perpendicular to the bond, keeping its length, its
// centre across the bond and the sign of its direction.
void SquareBracketToBond(Sketch* s, int32_t bond, int32_t atom, SkRect* r) {
  int32_t c = BondAxisClass(s, bond);
  int32_t len = Dist({r->left, r->top}, {r->right, r->bottom});
  if (c == 1 && r->left != r->right) {
    // For a bond along x, {0, 0, 60, 80} has length 100 and middle (30, 40) and becomes {30, -10,
    // 30, 90}. Adding len to the first end, not len / 2 to the middle, keeps odd lengths whole.
    int32_t x = Half(r->left, r->right), cy = Half(r->top, r->bottom), sg = r->bottom >= r->top ? 1 : -1;
    *r = {x, cy - sg * (len / 2), x, cy - sg * (len / 2) + sg * len};
  } else if (c == 2 && r->top != r->bottom) {
    int32_t y = Half(r->top, r->bottom), cx = Half(r->left, r->right), sg = r->right >= r->left ? 1 : -1;
    *r = {cx - sg * (len / 2), y, cx - sg * (len / 2) + sg * len, y};
  }
  // A bracket that was already square still needs this, since it may face the wrong way.
  OrientBracket(s, bond, atom, r);
}

// An S-group crossing a bond, seen from a reference atom: sign is 1 when that atom is its inner
// one and -1 when the other atom is. Depth counts the S-groups around it.
struct OnBond {
  int32_t sgroup;
  int32_t sign;
  int32_t depth;
};

// Follows the parents across sketches. The limit of 1000 ends the walk if the links should form a
// loop.
int32_t Depth(Sketch* s, int32_t g) {
  int32_t d = 0;
  Sketch* cs = s;
  for (int32_t cur = g; d < 1000; ++d) {
    Sketch* ps = nullptr;
    int32_t p = GetParentSgroup(cs, cur, &ps);
    if (p < 0) break;
    cs = ps;
    cur = p;
  }
  return d;
}

// Lists the S-groups in the order their brackets are met on the way from the other atom to atom.
// With depths 1 and 2 on both sides the order is 2, 1 on the other atom's side, then 1, 2 on
// atom's side. Equal depths keep their item order.
std::vector<OnBond> SgroupsOnBond(Sketch* s, int32_t bond, int32_t atom) {
  std::vector<OnBond> outer, inner;
  for (int32_t g = 0; g < s->itemCount; ++g) {
    if (!SkSgroupItem(s, g) || (s->items[g].flags & kItemDeleted)) continue;
    int32_t k = FindCrossingEntry(s, g, bond);
    if (k < 0) continue;
    int32_t in = SkGetSgroupEntryAtom(s, g, k);
    OnBond o{g, in == atom ? 1 : -1, Depth(s, g)};
    (o.sign < 0 ? outer : inner).push_back(o);
  }
  // The other atom's side innermost first, then atom's side outermost first.
  std::stable_sort(outer.begin(), outer.end(), [](const OnBond& a, const OnBond& b) { return a.depth > b.depth; });
  std::stable_sort(inner.begin(), inner.end(), [](const OnBond& a, const OnBond& b) { return a.depth < b.depth; });
  outer.insert(outer.end(), inner.begin(), inner.end());
  return outer;
}

// Sets the brackets on bond b one after another from coordinate v in direction dir. With a target
// they are spaced evenly: two brackets between 0 and 300 stand at 100 and 200. Without one each
// keeps its needed gap, and target returns where the far end of the bond should be. It is returned
// only if a bracket moved.
bool PlaceBracketsAlongBond(Sketch* s, int32_t b, int32_t in, int32_t v, int32_t dir, bool* hasTarget,
                            int32_t* target) {
  int32_t c = BondAxisClass(s, b);
  int32_t out = SkGetBondOtherAtom(s, b, in);
  std::vector<OnBond> list = SgroupsOnBond(s, b, in);
  bool fixed = *hasTarget;
  int32_t step = fixed ? std::abs(*target - v) / (static_cast<int32_t>(list.size()) + 1) : 0;
  int32_t pos = v, last = 0;
  bool changed = false;
  for (const OnBond& o : list) {
    int32_t inside = o.sign > 0 ? in : out;
    int32_t r = FindBracketForBond(s, o.sgroup, s, b, inside);
    if (r < 0) continue;
    // Neighbouring brackets share one gap, the larger of the two they ask for. If the first needs
    // 30 before and 40 after and the second 50 before and 30 after, they stand at 30 and 80 from v
    // = 0, and the target is 110.
    int32_t gap = fixed ? step : std::max(BracketGap(s, o.sgroup, r, o.sign, c), last);
    pos += dir * gap;
    SkRect br;
    SkGetSgroupBracket(s, o.sgroup, r, &br);
    // Squaring comes first, because CentreBracketOnBond tells from the bracket's shape which
    // coordinate pos belongs to.
    SquareBracketToBond(s, b, inside, &br);
    CentreBracketOnBond(s, b, pos, &br);
    if (SetBracketIfMoved(s, o.sgroup, r, br)) changed = true;
    if (!fixed) last = BracketGap(s, o.sgroup, r, -o.sign, c);
  }
  if (changed && !fixed) {
    *target = pos + dir * last;
    *hasTarget = true;
  }
  return changed;
}

// Moves the bracket of each S-group crossing the bond by the same offset, so their spacing stays.
// The choice of atom1 as reference only affects the order.
void ShiftBondBrackets(Sketch* s, int32_t b, int32_t dx, int32_t dy) {
  SkBond* rec = SkBondItem(s, b);
  if (!rec) return;
  int32_t ref = rec->atom1;
  for (const OnBond& o : SgroupsOnBond(s, b, ref)) {
    int32_t inside = o.sign > 0 ? ref : SkGetBondOtherAtom(s, b, ref);
    int32_t r = FindBracketForBond(s, o.sgroup, s, b, inside);
    if (r < 0) continue;
    SkRect br;
    SkGetSgroupBracket(s, o.sgroup, r, &br);
    SetBracketIfMoved(s, o.sgroup, r, {br.left + dx, br.top + dy, br.right + dx, br.bottom + dy});
  }
}

void MarkMemberGroups(Sketch* s, int32_t g, uint32_t bit) {
  // The entries after the crossing bonds are the members. Molecule groups among them have to move
  // along with the fragment.
  for (int32_t k = SkGetSgroupXBondCount(s, g); k < SkGetSgroupEntryCount(s, g); ++k) {
    int32_t item = SkGetSgroupEntryAtom(s, g, k);
    if (SkValidItem(s, item) && s->items[item].type == kObjMolGroup) s->items[item].flags |= bit;
  }
}

// Moves the marked fragment on atom's side of the bond by (dx, dy), which
// lengthens the bond.
void PushFragmentAlongBond(Sketch* s, int32_t b, int32_t atom, int32_t dx, int32_t dy, uint32_t bit) {
  if (std::llabs(dx) > kMaxCoordinate || std::llabs(dy) > kMaxCoordinate) return;
  // All marked atoms are tested before anything moves, so an atom leaving the range stops the push
  // as a whole rather than halfway.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & bit) || s->items[i].type != kObjAtom) continue;
    SkPoint p = SkGetAtomPoint(s, i);
    if (std::llabs(int64_t{p.x} + dx) > kMaxCoordinate || std::llabs(int64_t{p.y} + dy) > kMaxCoordinate) return;
  }
  for (int32_t g = 0; g < s->itemCount; ++g)
    if (SkSgroupItem(s, g) && IsSgroupInsideMarked(s, g, bit, 1)) MarkMemberGroups(s, g, bit);
  // The brackets go before the atoms. Without a recorded link a bracket is found by where it
  // crosses the bond, and that test needs both at their old places.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (i != b && s->items[i].type == kObjBond && (s->items[i].flags & bit)) ShiftBondBrackets(s, i, dx, dy);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & bit) || !s->items[i].rec) continue;
    if (s->items[i].type == kObjBond) {
      SkBond* rec = SkBondItem(s, i);
      // Bond b is the one being stretched: only its end at atom moves. Other marked bonds move
      // with both ends.
      bool both = i != b;
      if (both || rec->atom1 == atom) rec->drawnEnd1 = {rec->drawnEnd1.x + dx, rec->drawnEnd1.y + dy};
      if (both || rec->atom2 == atom) rec->drawnEnd2 = {rec->drawnEnd2.x + dx, rec->drawnEnd2.y + dy};
      MarkObjChanged(s, i);
    } else if (s->items[i].type != kObjSgroup) {
      MoveObj(s, i, dx, dy);
    }
  }
  // The group around this sketch grows on the side the fragment moved to: dx = -60 takes its left
  // edge 60 further left, dx = 60 its right edge further right.
  if (Sketch* parent = GetParentSketch(s)) {
    int32_t container = GetParentSlotIndex(s);
    if (SkValidItem(parent, container)) {
      SkRect& box = SkHeader(parent, container)->bounds;
      (dx < 0 ? box.left : box.right) += dx;
      (dy < 0 ? box.top : box.bottom) += dy;
    }
  }
}

// Spaces the brackets on each crossing bond of g. Without drawnEnds they are spread evenly between
// the atom points. With it they keep their gaps from the drawn end of the bond, and the bond is
// stretched when they do not fit.
int AlignBracketsOnBonds(Sketch* s, int32_t g, bool drawnEnds) {
  uint32_t bit = AllocTempFlagBit();
  if (!bit) return 0;  // without a bit the fragment marks would cover everything
  int changedAny = 0;
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k) {
    int32_t b = SkGetSgroupEntryBond(s, g, k), in = SkGetSgroupEntryAtom(s, g, k);
    SkBond* rec = SkBondItem(s, b);
    if (!rec || !SkAtomItem(s, in)) continue;
    int32_t out = SkGetBondOtherAtom(s, b, in);
    int32_t c = BondAxisClass(s, b);
    SkPoint start, far;
    bool hasTarget = false;
    int32_t target = 0;
    if (!drawnEnds) {
      start = SkGetAtomPoint(s, out);
      far = SkGetAtomPoint(s, in);
      target = Main(far, c);
      hasTarget = true;
    } else {
      SkPoint d1{}, d2{};
      BondDrawnEnds(s, b, &d1, &d2);
      start = rec->atom1 == out ? d1 : d2;
      far = rec->atom1 == out ? d2 : d1;
    }
    int32_t v = Main(start, c), w = Main(far, c);
    int32_t dir = w > v ? 1 : -1;
    ClearLevel(s, bit);
    // The bond is marked before the walk starts at the inner atom, so the walk does not cross it.
    // The outer atom then carries the bit only if a ring leads to it another way.
    s->items[b].flags |= bit;
    MarkConnected(s, in, bit);
    if (!PlaceBracketsAlongBond(s, b, in, v, dir, &hasTarget, &target)) continue;
    changedAny = 1;
    if (!drawnEnds) continue;
    int32_t w2 = Main(far, c);
    // With the bond from 0 to 300, a target of 200 leaves 100 spare, and the brackets move 50 on
    // to sit in the middle. A target of 360 is 60 too far, and the fragment is pushed out by 60.
    // Multiplying by dir makes the test hold for bonds running backwards.
    int32_t diff = w2 - target;
    int64_t along = static_cast<int64_t>(diff) * dir;
    if (along > 0) {
      int32_t half = diff / 2;
      ShiftBondBrackets(s, b, c == 1 ? half : 0, c == 1 ? 0 : half);
    } else if (SkValidItem(s, out) && (s->items[out].flags & bit)) {
      // The bond lies on a ring with the fragment: space evenly instead.
      target = w2;
      hasTarget = true;
      PlaceBracketsAlongBond(s, b, in, v, dir, &hasTarget, &target);
    } else if (along < 0) {
      int32_t d = target - w2;
      PushFragmentAlongBond(s, b, in, c == 1 ? d : 0, c == 1 ? 0 : d, bit);
    }
  }
  // The second bracket of a one-bond S-group has no bond to follow, so it copies the height and
  // facing of the first.
  if (SkGetSgroupXBondCount(s, g) == 1 && SkGetSgroupBracketCount(s, g) == 2) {
    int32_t r = SkGetSgroupXBondBracket(s, g, 0), b = SkGetSgroupEntryBond(s, g, 0);
    if (r >= 0 && r < 2 && SkBondItem(s, b)) MirrorOtherBracket(s, g, b, r);
  }
  ClearLevel(s, bit);
  FreeTempFlagBit(bit);
  return changedAny;
}

// Returns whether something moved, which decides if LayoutSgroupChain goes on to the parent. With
// crossing bonds the brackets follow the bonds; without them a pair of brackets is fitted around
// the objects.
int LayoutOneSgroup(Sketch* s, int32_t g, uint32_t options) {
  if (!SgroupInRange(s, g)) return 0;
  uint32_t bit = AllocTempFlagBit();
  if (!bit) return 0;  // no free bit: leave the S-group as it is
  MarkSgroupObjects(s, g, bit);
  // The S-group's own bounds must not enter the box that EncloseFragment fits its brackets around.
  s->items[g].flags &= ~bit;
  int changed = 0;
  if (SkGetSgroupXBondCount(s, g) > 0) {
    if (options & kLayoutAlign) changed |= AlignBracketsOnBonds(s, g, (options & kLayoutDrawnEnds) != 0);
    if (options & kLayoutSize) changed |= SizeSgroupBrackets(s, g, bit, 0, 0, nullptr, -1);
  } else if (!(options & kLayoutSkipUncrossed) && SkGetSgroupBracketCount(s, g) == 2) {
    changed |= EncloseFragment(s, g, bit, 0);
  }
  ClearLevel(s, bit);
  FreeTempFlagBit(bit);
  return changed;
}

// Works from the inside out, so an outer group is computed from inner bounds that are already
// current.
void RefreshEnclosingGroups(Sketch* s) {
  for (Sketch* cur = s; cur;) {
    Sketch* parent = GetParentSketch(cur);
    if (!parent) break;
    int32_t slot = GetParentSlotIndex(cur);
    if (SkValidItem(parent, slot) && (parent->items[slot].flags & kItemBoundsDirty)) RefreshObjectBounds(parent, slot);
    cur = parent;
  }
}

void LayoutSgroupChain(Sketch* s, int32_t g, uint32_t options) {
  for (int32_t guard = 0; guard < 10000; ++guard) {
    // An unchanged S-group ends the climb, as its parents have nothing new to enclose.
    if (!LayoutOneSgroup(s, g, options)) return;
    RefreshEnclosingGroups(s);
    Sketch* ps = nullptr;
    int32_t parent = GetParentSgroup(s, g, &ps);
    if (parent < 0 || !ps) return;
    s = ps;
    g = parent;
    // Only the S-group the chain starts with is aligned to its bonds. Its parents are just resized
    // or fitted again.
    options &= ~kLayoutAlign;
  }
}

// Nested sketches are laid out first, so that outer brackets are measured against finished inner
// ones. When a group itself passes the filter, its contents are laid out without one.
void LevelPass(Sketch* s, uint32_t filter, uint32_t options) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* c = GetObjChildSketch(s, i))
      LevelPass(c, SkPassesFilter(s->items[i].flags, filter) ? 0 : filter, options);
  }
  bool split = false;
  for (int32_t g = 0; g < s->itemCount; ++g) {
    if (!IsBracketed(s, g) || !SkPassesFilter(s->items[g].flags, filter)) continue;
    // Splitting is done once per level, and only when there is an S-group to lay out.
    if (!split) SplitSharedBrackets(s);
    split = true;
    LayoutSgroupChain(s, g, options);
  }
  MergeSplitBrackets(nullptr);
}

// Marks the whole chain of owners, since a change in an inner member can also move the brackets
// further out.
void MarkOwnersOf(Sketch* s, int32_t item, uint32_t bit, bool* any) {
  Sketch* cs = s;
  int32_t cur = item;
  for (int32_t guard = 0; guard < 1000; ++guard) {
    Sketch* os = nullptr;
    int32_t owner = GetOwnerSgroup(cs, cur, &os);
    if (owner < 0 || !os) return;
    os->items[owner].flags |= bit;
    *any = true;
    cs = os;
    cur = owner;
  }
}

void MarkTouched(Sketch* s, uint32_t filter, uint32_t bit, bool* any) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    int32_t t = s->items[i].type;
    if ((t == kObjAtom || t == kObjSgroup || t == kObjMolGroup) && SkPassesFilter(s->items[i].flags, filter))
      MarkOwnersOf(s, i, bit, any);
    // Groups are entered whether they pass the filter or not, so a touched atom deep inside still
    // marks its owners.
    if (Sketch* c = GetObjChildSketch(s, i)) MarkTouched(c, filter, bit, any);
  }
}

}  // namespace

// ------------------------------------------------------------ geometry

int SgroupInLayoutRange(Sketch* s, int32_t g) { return SgroupInRange(s, g) ? 1 : 0; }

// Class 1 means the bond runs mainly along x, class 2 along y. An exact diagonal such as (0, 0) to
// (100, 100) counts as 1, and so does a missing bond.
int32_t BondAxisClass(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return 1;
  SkPoint p = SkGetAtomPoint(s, b->atom1), q = SkGetAtomPoint(s, b->atom2);
  return std::llabs(static_cast<int64_t>(p.x) - q.x) >= std::llabs(static_cast<int64_t>(p.y) - q.y) ? 1 : 2;
}

// The bracket's direction decides: atom1 is inside when it lies on side 1 of the line, otherwise
// atom2 is, also when atom1 lies on the line itself.
int32_t BracketInnerAtom(Sketch* s, int32_t bond, const SkRect& r) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return -1;
  return PointSideOfLine(SkGetAtomPoint(s, b->atom1), {r.left, r.top}, {r.right, r.bottom}) == 1 ? b->atom1 : b->atom2;
}

// Swaps the ends. The line stays where it is, but its inside changes to the other side.
void ReverseBracket(SkRect* r) {
  if (r) *r = {r->right, r->bottom, r->left, r->top};
}

void OrientBracket(Sketch* s, int32_t bond, int32_t atom, SkRect* r) {
  if (r && BracketInnerAtom(s, bond, *r) != atom) ReverseBracket(r);
}

double GetBracketLayoutScaleForTest() { return g_layoutScale; }

// Falls back to 180 when there are no draw settings.
int32_t GetBracketLength() {
  const SkDrawSettings* d = GetDrawSettings();
  return static_cast<int32_t>(g_layoutScale * (d ? d->bracketHeight : 180.0));
}

// Ignores shifts of up to 5 in every coordinate, so repeated passes come to rest and
// LayoutSgroupChain can stop. Going from {0, 0, 0, 180} to {4, 0, 4, 183} writes nothing, but once
// one coordinate differs by 6 the whole new bracket is stored. Reversing a bracket longer than 5
// along an axis counts as a move too.
int SetBracketIfMoved(Sketch* s, int32_t g, int32_t i, const SkRect& r) {
  if (i < 0 || i >= SkGetSgroupBracketCount(s, g)) return 0;
  SkRect old;
  SkGetSgroupBracket(s, g, i, &old);
  auto moved = [](int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - b) > 5; };
  if (!moved(old.left, r.left) && !moved(old.top, r.top) && !moved(old.right, r.right) &&
      !moved(old.bottom, r.bottom))
    return 0;
  SkSetSgroupBracket(s, g, i, r);
  MarkObjChanged(s, g);
  return 1;
}

void BondDrawnEnds(Sketch* s, int32_t bond, SkPoint* d1, SkPoint* d2) {
  SkBond* b = SkBondItem(s, bond);
  if (!b || !d1 || !d2) return;
  *d1 = b->drawnEnd1;
  *d2 = b->drawnEnd2;
  // Four zeros mean the drawn ends have not been set, and the atom points take their place.
  if (d1->x == 0 && d1->y == 0 && d2->x == 0 && d2->y == 0) {
    *d1 = SkGetAtomPoint(s, b->atom1);
    *d2 = SkGetAtomPoint(s, b->atom2);
  }
}

// Moves the bracket without turning it: pos is its place along the bond, and across the bond it is
// centred on the bond's middle. For a bond from (0, 0) to (200, 0) and pos 60, {0, 0, 0, 180}
// becomes {60, -90, 60, 90}.
void CentreBracketOnBond(Sketch* s, int32_t bond, int32_t pos, SkRect* r) {
  SkBond* b = SkBondItem(s, bond);
  if (!b || !r) return;
  SkPoint p = SkGetAtomPoint(s, b->atom1), q = SkGetAtomPoint(s, b->atom2);
  int32_t mx = Half(p.x, q.x), my = Half(p.y, q.y);
  int32_t bx = Half(r->left, r->right), by = Half(r->top, r->bottom);
  bool alongY = std::llabs(static_cast<int64_t>(r->bottom) - r->top) >= std::llabs(static_cast<int64_t>(r->right) - r->left);
  int32_t dx = alongY ? pos - bx : mx - bx;
  int32_t dy = alongY ? my - by : pos - by;
  *r = {r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
}

// ------------------------------------------------- entries and brackets

int32_t FindCrossingEntry(Sketch* s, int32_t g, int32_t bond) {
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k)
    if (SkGetSgroupEntryBond(s, g, k) == bond) return k;
  return -1;
}

// Returns the full number of bonds on the bracket even when out holds fewer, so the result has to
// be compared with max before out is read up to it.
int32_t GetBracketBonds(Sketch* s, int32_t g, int32_t bracket, int32_t* out, int32_t max) {
  int32_t n = 0;
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k) {
    if (SkGetSgroupXBondBracket(s, g, k) != bracket) continue;
    if (out && n < max) out[n] = SkGetSgroupEntryBond(s, g, k);
    ++n;
  }
  return n;
}

// Searches by geometry alone. An atom of -1 accepts either facing; otherwise the bracket must have
// that atom inside. Passing the last hit plus one as first continues the search.
int32_t FindCrossingBracket(Sketch* gs, int32_t g, Sketch* bs, int32_t bond, int32_t atom, int32_t first) {
  SkBond* b = SkBondItem(bs, bond);
  if (!b) return -1;
  POINT p = ToDrawPoint(SkGetAtomPoint(bs, b->atom1)), q = ToDrawPoint(SkGetAtomPoint(bs, b->atom2));
  for (int32_t j = first < 0 ? 0 : first; j < SkGetSgroupBracketCount(gs, g); ++j) {
    SkRect r;
    SkGetSgroupBracket(gs, g, j, &r);
    if (!SegmentsCross(POINT{r.left, r.top}, POINT{r.right, r.bottom}, p, q)) continue;
    if (atom == -1 || BracketInnerAtom(bs, bond, r) == atom) return j;
  }
  return -1;
}

// The recorded link wins. Only a crossing bond without a usable link is looked up by geometry, so
// a bracket that merely lies over a foreign bond is not returned.
int32_t FindBracketForBond(Sketch* s, int32_t g, Sketch* bs, int32_t bond, int32_t atom) {
  int32_t k = FindCrossingEntry(s, g, bond);
  if (k < 0) return -1;
  int32_t r = SkGetSgroupXBondBracket(s, g, k);
  if (r >= 0 && r < SkGetSgroupBracketCount(s, g)) return r;
  return FindCrossingBracket(s, g, bs, bond, atom, 0);
}

// Start with a cursor of -1 and call until the result is -1. The list is built anew on each call,
// so S-groups on the bond must not be changed between calls.
int32_t NextSgroupOnBond(Sketch* s, int32_t bond, int32_t atom, int32_t* cursor, int32_t* sign) {
  if (!cursor) return -1;
  std::vector<OnBond> list = SgroupsOnBond(s, bond, atom);
  int32_t next = *cursor + 1;
  if (next < 0 || next >= static_cast<int32_t>(list.size())) return -1;
  *cursor = next;
  if (sign) *sign = list[static_cast<size_t>(next)].sign;
  return list[static_cast<size_t>(next)].sgroup;
}

// Counts only nesting within one sketch: a parent in another sketch ends the walk with 0.
int IsSgroupNestedIn(Sketch* s, int32_t g, int32_t outer) {
  int32_t cur = g;
  for (int32_t guard = 0; guard < 1000; ++guard) {
    Sketch* ps = nullptr;
    int32_t p = GetParentSgroup(s, cur, &ps);
    if (p < 0 || ps != s) return 0;
    if (p == outer) return 1;
    cur = p;
  }
  return 0;
}

// Every crossing bond and inner atom must carry the bit. Beyond that, one marked outer atom is
// enough, or exactly n outer atoms without the mark. PushFragmentAlongBond passes 1, which also
// accepts an S-group whose only crossing bond is the one being stretched. An S-group without
// crossing bonds gives 0.
int IsSgroupInsideMarked(Sketch* s, int32_t g, uint32_t bit, int32_t n) {
  int32_t nx = SkGetSgroupXBondCount(s, g);
  if (nx <= 0 || !bit) return 0;
  int32_t lacking = 0;
  bool outsideMarked = false;
  for (int32_t k = 0; k < nx; ++k) {
    int32_t b = SkGetSgroupEntryBond(s, g, k), in = SkGetSgroupEntryAtom(s, g, k);
    if (!SkValidItem(s, b) || !SkValidItem(s, in)) return 0;
    if (!(s->items[b].flags & bit) || !(s->items[in].flags & bit)) return 0;
    int32_t out = SkGetSgroupEntryOuterAtom(s, g, k);
    if (SkValidItem(s, out) && (s->items[out].flags & bit))
      outsideMarked = true;
    else
      ++lacking;
  }
  return outsideMarked || lacking == n ? 1 : 0;
}

// ------------------------------------------------------ gaps and sizes

int32_t DefaultBracketGap(Sketch* s, int32_t g, int32_t c) {
  // The text measures on the next line depend on the selected font, so the S-group's own font has
  // to be set first.
  SelectSgroupFont(s, g);
  return GetBracketHookWidth() + (c == 1 ? QELXSize(2) : QELAscent());
}

// Sign 1 asks for the gap on the outer side of the bracket, where a label may need room, and -1
// for the inner side. Labels widen the gap only for bonds along x.
int32_t BracketGap(Sketch* s, int32_t g, int32_t r, int32_t sign, int32_t c) {
  int32_t def = DefaultBracketGap(s, g, c);
  if (sign == -1 || c == 2) return def;
  auto labelAt = [&](int32_t bracket, SkRect* rect) {
    int32_t l = -1;
    if (!GetBracketLabelRect(s, g, &l, rect) || l != bracket) return false;
    return true;
  };
  SkRect rect;
  bool found = labelAt(r, &rect);
  // A split bracket may have its label recorded on the other half, so the partner is asked as
  // well.
  if (!found && SkGetSgroupBracketCount(s, g) >= 3) {
    int32_t partner = SplitPartnerBracket(s, g, r);
    if (partner >= 0) found = labelAt(partner, &rect);
  }
  if (!found) return def;
  return rect.right - rect.left + 1 + QELXSize(1);
}

// A single bracket gets the standard length, and a reference S-group passes on the length of its
// first bracket. Otherwise the brackets are made longer than the longest nested ones: at scale 1 a
// nested length of 180 gives 252, and the next level 324.
int SizeSgroupBrackets(Sketch* s, int32_t g, uint32_t bit, int32_t count, int treeMode, Sketch* rs, int32_t rg) {
  int32_t length = GetBracketLength();
  int32_t n = SkGetSgroupBracketCount(s, g);
  bool changed = false;
  if (n == 1) {
    SetBracketLengths(s, g, length, &changed);
  } else if (rs && rg >= 0 && SkGetSgroupBracketCount(rs, rg) > 0) {
    SetBracketLengths(s, g, BracketLengthOf(rs, rg, 0), &changed);
  } else {
    int32_t longest = 0;
    if (bit) {
      Sketch* level = treeMode ? RootOf(s) : s;
      NestedBracketLengths(s, g, bit, count, treeMode != 0, level, &longest);
    }
    if (longest < 1) {
      SetBracketLengths(s, g, length, &changed);
    } else {
      int32_t extra = static_cast<int32_t>(g_layoutScale * 72);
      // At a very small scale the extra length would be cut to 0 and nested brackets would come
      // out equally long, so 72 is used then.
      SetBracketLengths(s, g, longest + (extra ? extra : 72), &changed);
    }
  }
  return changed ? 1 : 0;
}

// Fits brackets 0 and 1 to the left and right of all marked objects. It needs current item bounds,
// and returns 0 without changes when nothing marked has an extent.
int EncloseFragment(Sketch* s, int32_t g, uint32_t bit, int treeMode) {
  if (!bit || SkGetSgroupBracketCount(s, g) < 2) return 0;
  SkRect r{0, 0, 0, 0};
  bool any = false;
  UnionMarked(treeMode ? RootOf(s) : s, bit, treeMode != 0, &any, &r);
  if (!any || !InRange(SkPoint{r.left, r.top}) || !InRange(SkPoint{r.right, r.bottom})) return 0;
  // Only the single-level mode leaves a margin of half a gap around the objects.
  if (!treeMode) {
    int32_t half = DefaultBracketGap(s, g, 1) / 2;
    r = {r.left - half, r.top - half, r.right + half, r.bottom + half};
  }
  SkRect b0{r.left, r.top, r.left, r.bottom}, b1{r.right, r.bottom, r.right, r.top};
  SgroupProps p{};
  SkGetSgroupProps(s, g, &p);
  // Brackets of this style move outwards by nine tenths of their hook depth: a depth of 20 moves
  // the left one 18 further left and the right one 18 further right.
  if (p.bracketStyle == 1) {
    int32_t d0 = static_cast<int32_t>(0.9 * GetBracketHookDepth(s, g, {b0.left, b0.top}, {b0.right, b0.bottom}));
    int32_t d1 = static_cast<int32_t>(0.9 * GetBracketHookDepth(s, g, {b1.left, b1.top}, {b1.right, b1.bottom}));
    b0.left -= d0;
    b0.right -= d0;
    b1.left += d1;
    b1.right += d1;
  }
  int changed = SetBracketIfMoved(s, g, 0, b0);
  changed |= SetBracketIfMoved(s, g, 1, b1);
  return changed;
}

// Gives the other bracket the same extent across the bond but the opposite direction, and leaves
// its place along the bond. With {0, -90, 0, 90} as source, a bracket at x = 300 becomes {300, 90,
// 300, -90}.
void MirrorOtherBracket(Sketch* s, int32_t g, int32_t bond, int32_t k) {
  if ((k != 0 && k != 1) || SkGetSgroupBracketCount(s, g) < 2) return;
  SkRect src, o;
  SkGetSgroupBracket(s, g, k, &src);
  SkGetSgroupBracket(s, g, 1 - k, &o);
  if (BondAxisClass(s, bond) == 2) {
    int32_t y = Half(o.top, o.bottom);
    o = {src.right, y, src.left, y};
  } else {
    int32_t x = Half(o.left, o.right);
    o = {x, src.bottom, x, src.top};
  }
  SetBracketIfMoved(s, g, 1 - k, o);
}

// ------------------------------------------------------ default brackets

namespace {

// The far edge of the S-group's objects along the bond, half a default gap
// out: where the second bracket of a one-bond S-group stands.
int32_t FarEdgeBeyondObjects(Sketch* s, int32_t g, int32_t bond, int32_t in, int32_t c) {
  int32_t out = SkGetBondOtherAtom(s, bond, in);
  SkPoint pi = SkGetAtomPoint(s, in), po = SkGetAtomPoint(s, out);
  int32_t dir = Main(pi, c) >= Main(po, c) ? 1 : -1;
  // The search starts at the inner atom, which is also the result's base when no flag bit is free.
  // With the outer atom at 0, the inner at 100, the farthest atom at 400 and a gap of 40, the
  // bracket stands at 420.
  int32_t edge = Main(pi, c);
  uint32_t bit = AllocTempFlagBit();
  if (bit) {
    MarkSgroupObjects(s, g, bit);
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!(s->items[i].flags & bit) || s->items[i].type != kObjAtom) continue;
      int32_t m = Main(SkGetAtomPoint(s, i), c);
      if (dir > 0 ? m > edge : m < edge) edge = m;
    }
    ClearLevel(s, bit);
    FreeTempFlagBit(bit);
  }
  return edge + dir * (DefaultBracketGap(s, g, 1) / 2);
}

}  // namespace

void SetDefaultBrackets(Sketch* s, int32_t g) {
  if (!IsBracketed(s, g) || !SgroupInRange(s, g)) return;
  int32_t nx = SkGetSgroupXBondCount(s, g);
  bool openOne = false;
  if (SkGetSgroupBracketCount(s, g) == 0) {
    // At least two brackets, or one for each crossing bond if there are more. They start at zero.
    // Without crossing bonds they stay there until EncloseFragment fits them around the objects.
    int32_t want = std::max<int32_t>(2, nx);
    for (int32_t i = 0; i < want; ++i)
      if (SkAddSgroupBracket(s, g, {0, 0, 0, 0}) < 0) break;
    // One crossing bond: its bracket goes across it and the other one
    // closes the S-group beyond its objects.
    if (nx == 1 && SkGetSgroupBracketCount(s, g) == 2 && SkGetSgroupXBondBracket(s, g, 0) < 0) {
      SkSetSgroupXBondBracket(s, g, 0, 0);
      openOne = true;
    }
  }
  int32_t nb = SkGetSgroupBracketCount(s, g);
  // With as many brackets as crossing bonds and no link yet, bond i gets bracket i.
  if (nx != 0 && nx == nb && SkGetSgroupXBondBracket(s, g, 0) < 0)
    for (int32_t i = 0; i < nx; ++i) SkSetSgroupXBondBracket(s, g, i, i);
  for (int32_t i = 0; i < nb; ++i) {
    int32_t bonds[2];
    int32_t k = GetBracketBonds(s, g, i, bonds, 2);
    int32_t entry = -1;
    for (int32_t e = 0; e < nx && entry < 0; ++e)
      if (SkGetSgroupXBondBracket(s, g, e) == i) entry = e;
    // Brackets with no linked bond or with more than two keep their present place.
    if (entry < 0 || (k != 1 && k != 2)) continue;
    SkRect r;
    if (k == 1) {
      SkPoint m;
      if (!GetItemMidPoint(s, bonds[0], &m)) continue;
      if (BondAxisClass(s, bonds[0]) == 1)
        r = {m.x, m.y + kDefaultHalfLength, m.x, m.y - kDefaultHalfLength};
      else
        r = {m.x + kDefaultHalfLength, m.y, m.x - kDefaultHalfLength, m.y};
    } else {
      SkPoint m1, m2;
      if (!GetItemMidPoint(s, bonds[0], &m1) || !GetItemMidPoint(s, bonds[1], &m2)) continue;
      int32_t d = Dist(m1, m2);
      // The bracket runs through both bond middles and 180 beyond each. For middles at (0, 0) and
      // (0, 200) the ends are (0, 380) and (0, -180).
      POINT p1 = AlongLine(ToDrawPoint(m1), d + kDefaultHalfLength, ToDrawPoint(m2));
      POINT p2 = AlongLine(ToDrawPoint(m2), d + kDefaultHalfLength, ToDrawPoint(m1));
      r = {p1.x, p1.y, p2.x, p2.y};
    }
    OrientBracket(s, SkGetSgroupEntryBond(s, g, entry), SkGetSgroupEntryAtom(s, g, entry), &r);
    SkSetSgroupBracket(s, g, i, r);
  }
  // This comes after the loop because it copies the extent of bracket 0, which the loop has just
  // set.
  if (openOne) {
    int32_t bond = SkGetSgroupEntryBond(s, g, 0), in = SkGetSgroupEntryAtom(s, g, 0);
    int32_t c = BondAxisClass(s, bond);
    SkRect src;
    SkGetSgroupBracket(s, g, 0, &src);
    int32_t at = FarEdgeBeyondObjects(s, g, bond, in, c);
    SkRect o = c == 1 ? SkRect{at, src.bottom, at, src.top} : SkRect{src.right, at, src.left, at};
    SkSetSgroupBracket(s, g, 1, o);
  }
  MarkObjChanged(s, g);
}

// The S-groups are collected first, so the iterator is gone before brackets are added. Returns 1
// when one was found, whether or not its brackets changed.
int SetDefaultBracketsOfMarked(Sketch* s, uint32_t filter) {
  SkIterator* it = CreateSkIterator(s, filter != 0, filter);
  if (!it) return 0;
  std::vector<std::pair<Sketch*, int32_t>> found;
  Sketch* at = nullptr;
  for (int32_t i = SkIterNextDeep(it, &at); i >= 0; i = SkIterNextDeep(it, &at))
    if (IsBracketed(at, i)) found.emplace_back(at, i);
  FreeSkIterator(it);
  for (auto& f : found) SetDefaultBrackets(f.first, f.second);
  return found.empty() ? 0 : 1;
}

// ---------------------------------------------------------------- passes

void LayoutBrackets(Sketch* s, uint32_t filter, int flush, uint32_t options) {
  if (!s) return;
  // Pending bracket changes are turned into S-group members first, so the layout works with
  // current crossing bonds.
  if (flush) UpdateDocumentBrackets(0);
  if (options & kLayoutScale) {
    double avg = GetAverageBondLength(s, filter);
    // An average of 0 means there are no bonds to measure, and the scale stays 1.
    if (avg != 0) g_layoutScale = avg / kDefaultBondLength;
  }
  LevelPass(s, filter, options);
  // Back to 1, so that lengths asked for outside a pass are unscaled.
  g_layoutScale = 1.0;
}

void CleanBrackets(Sketch* s) { LayoutBrackets(s, kItemSelected, 1, kLayoutDefault); }

void LayoutBracketsOfMarked(Sketch* s, uint32_t filter, int flush) { LayoutBrackets(s, filter, flush, kLayoutDefault); }

// Lays out one S-group and its parents at scale 1 and without flushing pending changes. The split
// and the merge belong together around the chain.
void LayoutSgroupBrackets(Sketch* s, int32_t g, uint32_t options) {
  if (!IsBracketed(s, g)) return;
  SplitSharedBrackets(s);
  LayoutSgroupChain(s, g, options);
  MergeSplitBrackets(nullptr);
}

// Gives the S-groups that own touched items fresh default brackets and then lays them out. The
// bounds are computed in between, because enclosing a fragment reads them.
void UpdateBracketsOfTouchedSgroups(Sketch* s, uint32_t filter, uint32_t options) {
  uint32_t bit = AllocClearedTempFlag(s, 1);
  if (!bit) return;
  bool any = false;
  MarkTouched(s, filter, bit, &any);
  if (any && SetDefaultBracketsOfMarked(s, bit)) {
    CalcMarkedBounds(s, filter);
    LayoutBrackets(s, bit, 0, options);
  }
  // The owners may lie in any nested sketch, so the bit is cleared in the whole tree before it is
  // freed.
  ClearTree(s, bit);
  FreeTempFlagBit(bit);
}
