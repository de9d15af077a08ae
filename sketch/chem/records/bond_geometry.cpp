// Bond lengths, midpoints and the double-bond side rules.
#include "sketch/chem/records/bond_geometry.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/residues/residue_bonds.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

// A bond item whose record is missing gives null too, so callers test one pointer instead of
// index, type and record.
SkBond* SkBondItem(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjBond || !s->items[i].rec) return nullptr;
  return SkRec<SkBond>(s, i);
}

namespace {

constexpr double kLengthTolerance = 10;

uint32_t SideField(const SkBond* b, int shift) { return (b->displayWord >> shift) & 3; }
// Replaces one two-bit side field and keeps the rest of the word: writing 2 at shift 2 into 0x10
// gives 0x18, so the crossed flag survives.
void SetSideField(SkBond* b, int shift, uint32_t v) {
  b->displayWord = (b->displayWord & ~(3u << shift)) | ((v & 3) << shift);
}

bool Live(Sketch* s, int32_t i) { return !(s->items[i].flags & kItemDeleted); }

SkPoint AtomPoint(const SkAtom* a) { return {a->xInt, a->yInt}; }

struct LengthSum {
  double sum = 0;
  int32_t count = 0;
};

// Adds the bonds of one level; inside a container that passes the filter
// every bond of its child sketch counts, unfiltered.
void SumBondLengths(Sketch* s, uint32_t filter, bool endLinksMatter, LengthSum* acc) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i) || !SkPassesFilter(s->items[i].flags, filter)) continue;
    if (Sketch* child = GetObjChildSketch(s, i)) {
      // The container has passed the filter, so its content is summed with filter 0;
      // endLinksMatter still holds further down.
      SumBondLengths(child, 0, endLinksMatter, acc);
      continue;
    }
    SkBond* b = SkBondItem(s, i);
    if (!b || !SkAtomItem(s, b->atom1) || !SkAtomItem(s, b->atom2)) continue;
    if (IsBondAtResidueAtom(s, i)) continue;
    // A link of -1 means that no S-group is attached to that end.
    if (endLinksMatter && (b->endLink1 != -1 || b->endLink2 != -1)) continue;
    acc->sum += BondLength(s, i);
    ++acc->count;
  }
}

// 1 when the level holds nothing but atoms and bonds.
bool OnlyAtomsAndBonds(Sketch* s) {
  // Deleted items are ignored and an empty level answers true. The caller uses the answer to
  // decide whether end links can matter.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && s->items[i].type != kObjAtom && s->items[i].type != kObjBond) return false;
  return true;
}

}  // namespace

double BondLength(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return 0;
  SkRealPoint p = SkGetAtomXY(s, b->atom1), q = SkGetAtomXY(s, b->atom2);
  return std::hypot(q.x - p.x, q.y - p.y);
}

int32_t BondLengthInt(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  SkAtom* a1 = b ? SkAtomItem(s, b->atom1) : nullptr;
  SkAtom* a2 = b ? SkAtomItem(s, b->atom2) : nullptr;
  if (!a1 || !a2) return 0;
  // The subtraction is done in double, so coordinates far apart cannot overflow 32 bits.
  double dx = static_cast<double>(a2->xInt) - a1->xInt, dy = static_cast<double>(a2->yInt) - a1->yInt;
  // The cast cuts the fraction off: atoms at (0,0) and (10,10) are 14.14 apart and give 14.
  return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

double BondDirection(Sketch* s, int32_t bond, int32_t end) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return 0;
  SkRealPoint p = SkGetAtomXY(s, b->atom1), q = SkGetAtomXY(s, b->atom2);
  return end == 1 ? VectorAngleD(p, q) : VectorAngleD(q, p);
}

double GetAtomBondLength(Sketch* s, int32_t atom, int* irregular) {
  double standard = GetStdBondLength();
  if (irregular) *irregular = 0;
  SkAtom* a = SkAtomItem(s, atom);
  if (!a) return standard;
  // Negative values mean that no bond has been counted yet; a real length is never below 0.
  double reference = -1, last = -1;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t bond = SkAtomBondList(SkAtomItem(s, atom))[k];
    if (!SkBondItem(s, bond) || IsBondBetweenResidueAtoms(s, bond)) continue;
    last = BondLength(s, bond);
    if (reference < 0) {
      // The first counted bond is the yardstick for the others, which are not compared with each
      // other: 100, 106 and 94 agree although the last two differ by 12.
      reference = last;
    } else if (std::fabs(last - reference) >= kLengthTolerance) {
      // A difference of exactly 10 already counts as disagreement, and the remaining bonds are not
      // looked at.
      if (irregular) *irregular = 1;
      return standard;
    }
  }
  if (last < 0 || std::fabs(last - standard) < kLengthTolerance) return standard;
  // When the bonds agree, the length of the last one counted is returned, not their mean.
  return last;
}

double GetAverageBondLength(Sketch* s, uint32_t filter) {
  LengthSum acc;
  if (!s) return GetStdBondLength();
  bool endLinks = !OnlyAtomsAndBonds(s);
  SumBondLengths(s, filter, endLinks, &acc);
  // The first pass counted nothing, so the sum is still 0 and can be reused. A second pass makes
  // sense only if end links had kept bonds out of the first.
  if (acc.count == 0 && endLinks) SumBondLengths(s, filter, false, &acc);
  return acc.count ? acc.sum / acc.count : GetStdBondLength();
}

int32_t GetAverageBondLengthInt(Sketch* s, uint32_t filter) {
  // Adding one half before the cast rounds to the nearest unit: 99.5 gives 100 and 99.4 gives 99.
  return static_cast<int32_t>(GetAverageBondLength(s, filter) + 0.5);
}

int GetItemMidPoint(Sketch* s, int32_t i, SkPoint* out) {
  if (!SkValidItem(s, i) || !s->items[i].rec || !out) return 0;
  // The sum is formed in 64 bits, so two large coordinates cannot overflow; the division rounds
  // toward zero, so -3 and 0 give -1.
  auto half = [](int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2); };
  if (SkBond* b = SkBondItem(s, i)) {
    if (s->items[i].flags & kItemBoundsDirty) {
      SkAtom* a1 = SkAtomItem(s, b->atom1);
      SkAtom* a2 = SkAtomItem(s, b->atom2);
      if (!a1 || !a2) return 0;
      *out = {half(a1->xInt, a2->xInt), half(a1->yInt, a2->yInt)};
    } else {
      *out = {half(b->drawnEnd1.x, b->drawnEnd2.x), half(b->drawnEnd1.y, b->drawnEnd2.y)};
    }
    return 1;
  }
  const SkRect& r = SkHeader(s, i)->bounds;
  *out = {half(r.left, r.right), half(r.top, r.bottom)};
  return 1;
}

int BondSideOfPoint(Sketch* s, int32_t bond, SkPoint p) {
  SkBond* b = SkBondItem(s, bond);
  SkAtom* a1 = b ? SkAtomItem(s, b->atom1) : nullptr;
  SkAtom* a2 = b ? SkAtomItem(s, b->atom2) : nullptr;
  // A missing atom gives the same 0 as a point on the line, so callers that need the difference
  // must check the atoms first.
  if (!a1 || !a2) return 0;
  return PointSideOfLine(p, AtomPoint(a1), AtomPoint(a2));
}

int32_t AutoDoubleBondSide(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  SkAtom* a1 = b ? SkAtomItem(s, b->atom1) : nullptr;
  SkAtom* a2 = b ? SkAtomItem(s, b->atom2) : nullptr;
  if (!a1 || !a2) return 0;
  int32_t c1 = a1->bondCount, c2 = a2->bondCount;
  bool s1 = AtomRecLabelShown(a1) != 0, s2 = AtomRecLabelShown(a2) != 0;
  // The second line is centred when one end atom has no other bond and the opposite atom shows a
  // label or has three bonds, or when both atoms show labels. The neighbours are not weighed then.
  if ((c1 == 1 && (s2 || c2 == 3)) || (c2 == 1 && (s1 || c1 == 3)) || (s1 && s2)) return 2;
  int32_t plus = 0, minus = 0;
  for (int32_t end : {b->atom1, b->atom2}) {
    SkAtom* a = SkAtomItem(s, end);
    for (int32_t k = 0; k < a->bondCount; ++k) {
      int32_t other = SkAtomBondList(a)[k];
      SkBond* n = SkBondItem(s, other);
      if (other == bond || !n) continue;
      SkAtom* far = SkAtomItem(s, n->atom1 == end ? n->atom2 : n->atom1);
      if (!far) continue;
      uint32_t w = n->typeWord;
      // Each neighbouring bond votes for its side with 20, 3 or 1, and the aromatic field is asked
      // first. One ring bond (3) therefore outvotes two plain ones (2), and one aromatic bond
      // outvotes six ring bonds (18).
      int32_t weight = ((w >> kBondShiftAromState) & 3) == 1 ? 20 : ((w >> kBondShiftRingState) & 3) == 1 ? 3 : 1;
      // A far atom exactly in line with the bond gives 0 and so votes with the minus side.
      if (BondSideOfPoint(s, bond, AtomPoint(far)) == 1)
        plus += weight;
      else
        minus += weight;
    }
  }
  // A tie gives 0; the minus side must be strictly heavier for 1.
  return plus < minus ? 1 : 0;
}

void RefreshNeighbourDoubleBonds(Sketch* s, int32_t atom) {
  SkAtom* a = SkAtomItem(s, atom);
  if (!a) return;
  for (int32_t k = 0; k < SkAtomItem(s, atom)->bondCount; ++k) {
    int32_t bond = SkAtomBondList(SkAtomItem(s, atom))[k];
    SkBond* b = SkBondItem(s, bond);
    // A bond that already carries the full kItemChanged value is skipped, so it is not marked
    // twice.
    if (!b || !IsDoubleLineBondType(SkBondType(b)) || (s->items[bond].flags & kItemChanged) == kItemChanged) continue;
    // A nonzero field is a side chosen for this bond, which its neighbours do not influence.
    if (SideField(b, kBondShiftDblSide) != 0) continue;
    // The cache stores the side plus 1, so 0, 1 and 2 appear as 1, 2 and 3. An empty cache (0)
    // matches none of them and gets the bond marked.
    if (static_cast<int32_t>(SideField(b, kBondShiftAutoDblSide)) != AutoDoubleBondSide(s, bond) + 1)
      MarkObjChanged(s, bond);
  }
}

int RefreshBondNeighbours(Sketch* s, int32_t item) {
  SkBond* b = SkBondItem(s, item);
  if (!b) return 1;
  // Both atom indices are read first because the refresh can mark objects changed; the record
  // pointer is not used after that.
  int32_t a1 = b->atom1, a2 = b->atom2;
  RefreshNeighbourDoubleBonds(s, a1);
  RefreshNeighbourDoubleBonds(s, a2);
  return 1;
}

int ResetBondSpacing(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  const SkDrawSettings* d = GetDrawSettings();
  if (!b || !d) return 0;
  int32_t spacing = d->bondSpacing;
  if (b->spacing == spacing) return 0;
  b->spacing = spacing;
  return 1;
}

namespace {
// The side a double-line bond shows now (chosen, else the cached automatic
// one); false after reversing a bond that has no second line.
bool ShownSideOrReverse(SkBond* b, uint32_t* side) {
  if (!IsDoubleLineBondType(SkBondType(b))) {
    SkReverseBond(b);
    return false;
  }
  *side = SideField(b, kBondShiftDblSide);
  // An automatic side is replaced by what the cache shows, so both callers work from the visible
  // side. It stays 0 if the cache is empty.
  if (*side == 0) *side = SideField(b, kBondShiftAutoDblSide);
  return true;
}
}  // namespace

void CycleDoubleBondSide(SkBond* b) {
  uint32_t side = 0;
  // The step starts at the shown side: chosen 0 with cache 1 becomes 2, and 3 goes round to 1. The
  // result is 1 to 3, so the bond is no longer automatic.
  if (b && ShownSideOrReverse(b, &side)) SetSideField(b, kBondShiftDblSide, side >= 3 ? 1 : side + 1);
}

void FlipDoubleBondSide(SkBond* b) {
  uint32_t side = 0;
  // 3 - side swaps 1 and 2. With chosen 0 and cache 2 it writes 1 as a chosen side.
  if (b && ShownSideOrReverse(b, &side) && (side == 1 || side == 2)) SetSideField(b, kBondShiftDblSide, 3 - side);
}

namespace {

// The rectangles are compared as they stand, so left must not exceed right nor top exceed bottom;
// CalcBondBounds builds them that way.
bool RectsMeet(const SkRect& a, const SkRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int SearchCrossing(Sketch* level, Sketch* own, int32_t bond, const SkRect& bounds, SkPoint* out, SkPoint e1,
                   SkPoint e2, int crossedOnly) {
  for (int32_t i = 0; level && i < level->itemCount; ++i) {
    if (level->items[i].flags & kItemDeleted) continue;
    if (Sketch* child = GetObjChildSketch(level, i)) {
      // A hit in a child sketch ends the search on all levels above it, so *out keeps the first
      // crossing in item order.
      if (SearchCrossing(child, own, bond, bounds, out, e1, e2, crossedOnly)) return 1;
      continue;
    }
    SkBond* b = SkBondItem(level, i);
    if (!b || (level == own && i == bond)) continue;
    if (crossedOnly && !(b->displayWord & kBondCrossed)) continue;
    if (!RectsMeet(SkHeader(level, i)->bounds, bounds)) continue;
    SkPoint hit;
    if (SegmentIntersection(e1, e2, b->drawnEnd1, b->drawnEnd2, &hit)) {
      if (out) *out = hit;
      return 1;
    }
  }
  return 0;
}

}  // namespace

int32_t DoubleLineOffset(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return 0;
  // A wedge's spacing is an absolute width, while for other bonds it is a percentage: length 200
  // with spacing 18 gives 36. A pen width of 60 then lifts the result to 40.
  int32_t d = IsWedgeStyle(BondStyleCode(b)) ? b->spacing : static_cast<int32_t>(BondLength(s, bond) * b->spacing / 100);
  int32_t pen = b->hdr.penWidth * 2 / 3;
  return d > pen ? d : pen;
}

void CalcBondBounds(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  SkAtom* a1 = b ? SkAtomItem(s, b->atom1) : nullptr;
  SkAtom* a2 = b ? SkAtomItem(s, b->atom2) : nullptr;
  if (!a1 || !a2) return;
  SkRect r = {std::min(a1->xInt, a2->xInt), std::min(a1->yInt, a2->yInt), std::max(a1->xInt, a2->xInt),
              std::max(a1->yInt, a2->yInt)};
  int32_t m = 40;
  if (IsDecoratedBondStyle(BondStyleCode(b))) m = std::max(m, DoubleLineOffset(s, bond));
  b = SkBondItem(s, bond);
  uint32_t w = b->typeWord;
  bool mark = (((w >> kBondShiftRxnCenter) & 0xF) && IsRxnCenterHashMode()) || ((w >> kBondShiftQueryTopology) & 7) ||
              (w & kBondStereoCare);
  if (mark) {
    // Just the width of the mark square is used, so the square can be asked for at the origin.
    SkRect square;
    GetBondMarkRect(s, bond, {0, 0}, &square);
    m = std::max(m, square.right - square.left);
  }
  // The margin keeps horizontal and vertical bonds from getting flat bounds: atoms at (100,100)
  // and (300,100) with m = 40 give 60, 60, 340, 140.
  SkHeader(s, bond)->bounds = {r.left - m, r.top - m, r.right + m, r.bottom + m};
}

int FindBondCrossing(Sketch* s, int32_t bond, SkPoint* out, SkPoint e1, SkPoint e2, int crossedOnly) {
  if (!SkBondItem(s, bond)) return 0;
  // The stored bounds decide which bonds are tried at all, so they must be current before this is
  // called.
  return SearchCrossing(GetRootSketch(s), s, bond, SkHeader(s, bond)->bounds, out, e1, e2, crossedOnly);
}

int FindCrossedBondCrossing(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return 0;
  SkPoint e1 = b->drawnEnd1, e2 = b->drawnEnd2;
  return FindBondCrossing(s, bond, nullptr, e1, e2, 1);
}
