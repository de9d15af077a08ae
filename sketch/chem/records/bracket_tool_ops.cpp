/*
 * Decides where the brackets of a bracket edit go, which way they face and whether the newest one
 * may stay. Adding a bracket across a bond starts from a default rectangle, turns it by the
 * strongest rule that answers, records the bond with its inside atom, then checks the edit and
 * removes the bracket again if it is rejected. Layout marks the edit's region with a temporary
 * flag bit, splits shared brackets, aligns and sizes them, and merges them again. The walks and
 * region tests borrow such bits too, and each clears its bit from the items before freeing it.
 */
#include "sketch/chem/records/bracket_tool_ops.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/view/geometry_ops.h"

#include <vector>

namespace {



// An index that is not a valid item counts as unmarked, so callers may pass the result of an atom
// lookup without testing it first.
bool Has(Sketch* s, int32_t i, uint32_t bit) { return SkValidItem(s, i) && (s->items[i].flags & bit); }

// Scans the whole level and skips deleted bonds, so an atom left with one live bond counts as
// terminal.
int32_t Degree(Sketch* s, int32_t atom) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond || (s->items[i].flags & kItemDeleted)) continue;
    SkBond* b = SkBondItem(s, i);
    if (b && (b->atom1 == atom || b->atom2 == atom)) ++n;
  }
  return n;
}

// The operand is the complement of the bit: 0x10 gives 0xFFFFFFEF, so the AND drops that flag and
// keeps the others.
void ClearTree(Sketch* s, uint32_t bit) {
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~bit & 0xFFFFFFFFu), 1);
}

// While the edit matches the stored S-group, nesting is read from the records and can hold only in
// the edit's own sketch. Otherwise it is judged from the marked region, so the bit must already be
// set there.
bool IsNestedInEdit(Sketch* s, int32_t g, BracketEdit* e, uint32_t bit) {
  if (EditMatchesSgroup(e)) return s == e->sketch && IsSgroupNestedIn(s, g, e->sgroup);
  return IsSgroupInsideMarked(s, g, bit, CountEditBonds(e)) != 0;
}

// Halfway between the nearest bracket of an enclosing S-group (or of an
// S-group on the other side) and the outermost bracket of those nested
// inside.
SkPoint EditBracketTarget(BracketEdit* e, uint32_t bit, const BondTriple& t) {
  Sketch* s = t.sketch;
  SkBond* rec = SkBondItem(s, t.bond);
  SkPoint d[2];
  // d[0] is treated as atom1's end and d[1] as atom2's. The loop replaces these limits with
  // crossings of other S-groups' brackets, and the middle of the two final limits is the target.
  BondDrawnEnds(s, t.bond, &d[0], &d[1]);
  if (!rec) return d[0];
  SkPoint a1 = SkGetAtomPoint(s, rec->atom1), a2 = SkGetAtomPoint(s, rec->atom2);
  bool enclosing = false;
  for (int32_t g = 0; g < s->itemCount; ++g) {
    // The edited S-group is left out, or its own present bracket would limit where that bracket
    // may go.
    if (!SkSgroupItem(s, g) || (s->items[g].flags & kItemDeleted) || (s == e->sketch && g == e->sgroup)) continue;
    int32_t k = FindCrossingEntry(s, g, t.bond);
    if (k < 0) continue;
    SkPoint x{};
    SkRect br{};
    bool found = false;
    // Stops at the first bracket that meets the line between the atoms, so br and x belong
    // together in the tests below.
    for (int32_t j = 0; j < SkGetSgroupBracketCount(s, g) && !found; ++j) {
      SkGetSgroupBracket(s, g, j, &br);
      found = SegmentIntersection({br.left, br.top}, {br.right, br.bottom}, a1, a2, &x) != 0;
    }
    if (!found) continue;
    int32_t inner = SkGetSgroupEntryAtom(s, g, k);
    SkPoint& din = d[inner == rec->atom1 ? 0 : 1];
    SkPoint& dout = d[inner == rec->atom1 ? 1 : 0];
    SkPoint p1{br.left, br.top}, p2{br.right, br.bottom};
    // The same inside atom means both S-groups lie on the same side of the bond, so this one
    // either encloses the edit or is nested in it.
    if (inner == t.atom) {
      if (!IsNestedInEdit(s, g, e, bit)) {
        // The first enclosing bracket replaces the outer limit outright, even one set by an
        // S-group on the other side; later ones must have the current limit on their -1 side. The
        // result thus does not depend on which kind comes first in the items.
        if (!enclosing || PointSideOfLine(dout, p1, p2) == -1) dout = x;
        enclosing = true;
      } else if (PointSideOfLine(din, p1, p2) == 1) {
        din = x;
      }
    } else if (!enclosing && PointSideOfLine(din, p1, p2) == 1) {
      din = x;
    }
  }
  // The sum is taken in 64 bits because two large coordinates could overflow 32 bits before the
  // division.
  return {static_cast<int32_t>((static_cast<int64_t>(d[0].x) + d[1].x) / 2),
          static_cast<int32_t>((static_cast<int64_t>(d[0].y) + d[1].y) / 2)};
}

void SplitEditBrackets(BracketEdit* e) {
  // The count is fixed before the loop because a split appends its new pair at the end, and those
  // pairs need no second visit here.
  int32_t n = e->pairCount;
  for (int32_t i = 0; i < n; ++i) {
    BondTriple t[2];
    if (GetEditPair(e, i, t, 2) != 2) continue;
    int32_t which = SplitBracket(e->sketch, e->sgroup, i, t);
    if (which < 0) continue;
    SplitEditPair(e, i, which);
    RecordSplitBracket(e->sketch, e->sgroup, i, e->pairCount - 1);
  }
  Sketch* last = nullptr;
  for (int32_t i = 0; i < e->pairCount; ++i) {
    BondTriple t[2];
    // Compares with the previous sketch only, which avoids repeats for runs of pairs in one
    // sketch.
    if (GetEditPair(e, i, t, 1) < 1 || t[0].sketch == last) continue;
    last = t[0].sketch;
    SplitSharedBrackets(last);
  }
}

void AlignEditBrackets(BracketEdit* e, uint32_t bit) {
  int32_t withBond = 0, lastPair = -1;
  for (int32_t i = 0; i < e->pairCount; ++i) {
    BondTriple t[2];
    if (GetEditPair(e, i, t, 1) < 1) continue;
    ++withBond;
    lastPair = i;
    SkPoint target = EditBracketTarget(e, bit, t[0]);
    SkRect br;
    SkGetSgroupBracket(e->sketch, e->sgroup, i, &br);
    // Axis class 1 moves the bracket along x and any other class along y, so just one coordinate
    // of the target is used.
    int32_t pos = BondAxisClass(t[0].sketch, t[0].bond) == 1 ? target.x : target.y;
    CentreBracketOnBond(t[0].sketch, t[0].bond, pos, &br);
    SetBracketIfMoved(e->sketch, e->sgroup, i, br);
  }
  // Of two brackets only one crosses a bond; the other has no bond to be aligned on and is placed
  // by mirroring. lastPair is then the pair that has the bond.
  if (withBond == 1 && e->pairCount == 2) {
    BondTriple t[2];
    GetEditPair(e, lastPair, t, 1);
    MirrorOtherBracket(e->sketch, e->sgroup, t[0].bond, lastPair);
  }
}

}  // namespace

// The bracket is a line kept as a rectangle of no width or height, and the order of its ends
// carries its direction, so left may exceed right. For class 1 and atoms at (0,0) and (300,0) it
// is {150,-100,150,100}. Without a bond record, *out is left untouched.
void DefaultBracketForBond(Sketch* s, int32_t bond, SkRect* out) {
  SkBond* b = SkBondItem(s, bond);
  if (!b || !out) return;
  SkPoint p = SkGetAtomPoint(s, b->atom1), q = SkGetAtomPoint(s, b->atom2);
  int32_t mx = static_cast<int32_t>((static_cast<int64_t>(p.x) + q.x) / 2);
  int32_t my = static_cast<int32_t>((static_cast<int64_t>(p.y) + q.y) / 2);
  *out = BondAxisClass(s, bond) == 1 ? SkRect{mx, my - 100, mx, my + 100} : SkRect{mx + 100, my, mx - 100, my};
}

int32_t InsideAtomFromPartner(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return -1;
  for (int32_t atom : {b->atom1, b->atom2})
    if (InsideAtomFromPartnerWalk(s, bond, atom)) return atom;
  return -1;
}

// Leaves out the last k pairs. With no pair left it returns before writing *pg, so callers must
// preset it.
void MarkEditBonds(BracketEdit* e, uint32_t bit, Sketch** ps, int32_t* pg, int32_t k) {
  int32_t n = e->pairCount - k;
  if (n <= 0) return;
  for (int32_t i = 0; i < n; ++i) {
    BondTriple t[2];
    int32_t m = GetEditPair(e, i, t, 2);
    for (int32_t j = 0; j < m; ++j)
      if (SkValidItem(t[j].sketch, t[j].bond)) t[j].sketch->items[t[j].bond].flags |= bit;
  }
  if (ps && pg) {
    int32_t saved = e->pairCount;
    // The count is lowered so that the partner search sees the same pairs as the marking, and must
    // be restored before returning.
    e->pairCount = n;
    *pg = FindPartnerSgroup(e, ps);
    if (*pg >= 0) MarkXBonds(*ps, *pg, bit);
    e->pairCount = saved;
  }
}

// Walks from each end of the bond with the edit's other bonds marked beforehand as barriers. The
// end whose walk reaches another bracket's inside atom is the inside of the new bracket too.
int32_t InsideAtomFromOtherBrackets(BracketEdit* e, Sketch* s, int32_t bond, int excludeLast) {
  int32_t n = e->pairCount - (excludeLast ? 1 : 0);
  SkBond* b = SkBondItem(s, bond);
  if (n <= 0 || !b) return -1;
  int32_t answer = -1, candidate = -1;
  for (int32_t atom : {b->atom1, b->atom2}) {
    if (answer >= 0) break;
    uint32_t bit = AllocClearedTempFlag(s, 0);
    if (!bit) return -1;
    MarkEditBonds(e, bit, nullptr, nullptr, e->pairCount - n);
    s->items[bond].flags |= bit;
    MarkConnected(s, atom, bit);
    for (int32_t i = 0; i < n && answer < 0; ++i) {
      BondTriple t[2];
      int32_t m = GetEditPair(e, i, t, 2);
      for (int32_t j = 0; j < m; ++j) {
        if (t[j].sketch != s) continue;
        if (Has(s, t[j].atom, bit)) answer = atom;
        else if (n == 1 && candidate < 0 && Has(s, SkGetBondOtherAtom(s, t[j].bond, t[j].atom), bit)) candidate = atom;
      }
    }
    // The marks must go before the second end is tried, or its walk would find the first end's
    // atoms already marked.
    SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
    FreeTempFlagBit(bit);
  }
  // Candidate is set only when there is one other bracket, hence index 0. This branch changes the
  // edit, so the function is more than a query.
  if (answer < 0 && candidate >= 0) {
    // The only other bracket faced the wrong way for this one: turn it.
    FlipEditBracket(e, 0);
    FlipPairInsideAtoms(e, 0);
    answer = candidate;
  }
  return answer;
}

// Adds 1 for each other S-group crossing the bond with the same inside atom and subtracts 1 for
// the opposite one. Two alike and one opposite give 1, which makes the caller reverse the bracket;
// zero or less leaves it.
int32_t VoteBracketSide(BracketEdit* e, Sketch* s, int32_t bond, const SkRect& r) {
  int32_t inside = BracketInnerAtom(s, bond, r), sum = 0;
  for (int32_t g = 0; g < s->itemCount; ++g) {
    if (!SkSgroupItem(s, g) || (s->items[g].flags & kItemDeleted) || (s == e->sketch && g == e->sgroup)) continue;
    int32_t k = FindCrossingEntry(s, g, bond);
    if (k < 0) continue;
    sum += SkGetSgroupEntryAtom(s, g, k) == inside ? 1 : -1;
  }
  return sum;
}

// A caller that keeps *level between calls lets a later call change the side only by a stronger
// rule: at level 2, only the partner and other-bracket rules are still tried.
void ChooseBracketSide(BracketEdit* e, SkRect* r, Sketch* s, int32_t bond, int x, int32_t* level) {
  SkBond* b = SkBondItem(s, bond);
  if (!e || !r || !b || !level) return;
  // The partner decides only while the edit has no bracket besides the one being placed; x says
  // that the last pair is that bracket.
  if (*level < 4 && (e->pairCount == 0 || (e->pairCount == 1 && x))) {
    int32_t a = InsideAtomFromPartner(s, bond);
    if (a >= 0) {
      OrientBracket(s, bond, a, r);
      *level = 4;
      return;
    }
  }
  if (*level < 3) {
    int32_t a = InsideAtomFromOtherBrackets(e, s, bond, x);
    if (a >= 0) {
      OrientBracket(s, bond, a, r);
      *level = 3;
      return;
    }
  }
  // A bracket facing a terminal atom is turned round. The return applies whatever the level, so a
  // bond with a terminal atom does not go on to the vote.
  bool t1 = Degree(s, b->atom1) == 1, t2 = Degree(s, b->atom2) == 1;
  if (t1 || t2) {
    if (*level < 2) {
      int32_t in = BracketInnerAtom(s, bond, *r);
      if ((in == b->atom1 && t1) || (in == b->atom2 && t2)) ReverseBracket(r);
      *level = 2;
    }
    return;
  }
  if (*level < 1) {
    if (VoteBracketSide(e, s, bond, *r) > 0) ReverseBracket(r);
    *level = 1;
  }
}

// Marks the bond, walks from its inside atom and looks for the other end. In a triangle A-B-C with
// bond A-B marked, the walk reaches B through C, so the bond is on a ring.
int IsPairBondOnRing(BracketEdit* e, int32_t a) {
  BondTriple t[2];
  int32_t m = GetEditPair(e, a, t, 2);
  for (int32_t j = 0; j < m; ++j) {
    uint32_t bit = AllocClearedTempFlag(t[j].sketch, 0);
    if (!bit) return 0;
    t[j].sketch->items[t[j].bond].flags |= bit;
    MarkConnected(t[j].sketch, t[j].atom, bit);
    bool ring = Has(t[j].sketch, SkGetBondOtherAtom(t[j].sketch, t[j].bond, t[j].atom), bit);
    SketchFlagsOp(t[j].sketch, kOpAndFlags, 0, ~bit);
    FreeTempFlagBit(bit);
    if (ring) return 1;
  }
  return 0;
}

// Tests whether the last k pairs cut into the region made by the earlier ones. With three pairs
// and k = 1 the first two make the region; with two pairs only one is left and the edit is
// accepted at once.
int32_t CheckRingBrackets(BracketEdit* e, int32_t k) {
  if (e->pairCount - k <= 1) return kEditAccepted;
  Sketch* root = GetRootSketch(e->sketch);
  uint32_t bit = AllocClearedTempFlag(root, 1);
  if (!bit) return kEditAccepted;
  e->pairCount -= k;
  Sketch* ps = nullptr;
  int32_t pg = -1;
  int consistent = MarkBracketEditRegion(e, bit, &ps, &pg);
  e->pairCount += k;
  int32_t result = kEditRejected;
  if (!consistent) {
    result = kEditAccepted;
  } else {
    for (int32_t i = e->pairCount - k; i < e->pairCount && result != kEditAccepted; ++i) {
      BondTriple t[2];
      int32_t m = GetEditPair(e, i, t, 2);
      // The first marked bond of the pair decides: it needs both its atoms inside the region.
      for (int32_t j = 0; j < m; ++j) {
        if (!Has(t[j].sketch, t[j].bond, bit)) continue;
        SkBond* b = SkBondItem(t[j].sketch, t[j].bond);
        if (Has(t[j].sketch, b->atom1, bit) && Has(t[j].sketch, b->atom2, bit)) result = kEditAccepted;
        break;
      }
    }
  }
  ClearTree(root, bit);
  FreeTempFlagBit(bit);
  return result;
}

int32_t EditFailureCode(BracketEdit* e, int32_t code) {
  if (code != kEditRejected) return code;
  int32_t nb = SkGetSgroupBracketCount(e->sketch, e->sgroup);
  Sketch* ps = nullptr;
  if (nb == 0 || (nb == 1 && FindPartnerSgroup(e, &ps) < 0)) return kEditImpossible;
  return kEditRejected;
}

int32_t CheckLastEditBracket(BracketEdit* e) {
  int32_t a = e->pairCount - 1;
  if (a < 0) return kEditAccepted;
  // Once set, the flag stays, so later brackets get the ring test even if their own bonds lie on
  // no ring.
  if (!e->ringFlag) e->ringFlag = IsPairBondOnRing(e, a);
  int32_t r;
  if (e->ringFlag)
    r = CheckRingBrackets(e, 1);
  else
    r = IsBracketEditConsistent(e) && EditInOneSketch(e) ? kEditAccepted : kEditRejected;
  // The bracket is removed first, because the failure code is chosen from the brackets that
  // remain.
  if (r == kEditRejected) {
    RemoveEditBracket(e, a);
    r = EditFailureCode(e, r);
  }
  return r;
}

int32_t AddBracketAcrossBond(BracketEdit* e, Sketch* s, int32_t bond) {
  if (!e || !SkBondItem(s, bond)) return kEditNothingRecorded;
  SkRect r;
  DefaultBracketForBond(s, bond, &r);
  int32_t level = 0;
  ChooseBracketSide(e, &r, s, bond, 0, &level);
  int32_t i = AddEditBracket(e, r);
  if (i < 0) return kEditNothingRecorded;
  // The inside atom is read from the rectangle after it has been turned; taken earlier it could
  // name the wrong end.
  AddPairBond(e, i, s, bond, BracketInnerAtom(s, bond, r));
  e->pairCount = i + 1;
  return CheckLastEditBracket(e);
}

void LayoutEditBrackets(BracketEdit* e) {
  if (!e) return;
  int32_t n = CountEditBonds(e);
  Sketch* root = GetRootSketch(e->sketch);
  uint32_t bit = AllocClearedTempFlag(root, 1);
  if (!bit) return;  // no bit: the region cannot be told from the rest
  Sketch* ps = nullptr;
  int32_t pg = -1;
  MarkBracketEditRegion(e, bit, &ps, &pg);
  // With no bond crossed there is nothing to align to, so just a two-bracket S-group is laid out,
  // around the marked fragment.
  if (n == 0) {
    if (SkGetSgroupBracketCount(e->sketch, e->sgroup) == 2) EncloseFragment(e->sketch, e->sgroup, bit, 1);
  } else {
    SplitEditBrackets(e);
    AlignEditBrackets(e, bit);
    SizeSgroupBrackets(e->sketch, e->sgroup, bit, n, !EditMatchesSgroup(e), ps, pg);
    MergeSplitBrackets(e);
  }
  ClearTree(root, bit);
  FreeTempFlagBit(bit);
}
