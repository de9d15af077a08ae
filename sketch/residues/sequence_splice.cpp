// Splicing residues in and out of sequences and joining named attachments.
#include "sketch/residues/sequence_splice.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/residues/sequence_layout.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_walks.h"

#include <vector>

namespace {

// A deleted item keeps its index until the sketch is compacted, so an index read earlier is tested
// here before its record is used.
bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool IsAtom(Sketch* s, int32_t i) { return Live(s, i) && s->items[i].type == kObjAtom; }

// At atom p, bond nb takes old's place in p's bond list and its end at
// `from` moves to p; an expanded residue's entry names the new bond.
void Reattach(Sketch* s, int32_t owner, int32_t p, int32_t old, int32_t nb, int32_t from) {
  if (!IsAtom(s, p) || !Live(s, nb)) return;
  SkAtom* a = SkAtomItem(s, p);
  int32_t* list = SkAtomBondList(a);
  bool replaced = false;
  // The new bond takes over the old one's slot, which keeps the order of the atom's list; the loop
  // stops at the list's capacity even if bondCount is larger.
  for (int32_t k = 0; k < a->bondCount && k < SkAtomBondCapacity(a); ++k)
    if (list[k] == old) {
      list[k] = nb;
      replaced = true;
    }
  if (!replaced) SkAddAtomBond(s, p, nb, 1);
  SkBond* b = SkRec<SkBond>(s, nb);
  // Only the end at `from` moves. When SpliceResidue passes N's left bond, which runs from lo to
  // N, it comes out running from P's inner atom to N.
  if (b->atom1 == from) b->atom1 = p;
  if (b->atom2 == from) b->atom2 = p;
  // With an expanded residue, p is an inner atom and owner the S-group. The group's entry and the
  // bond's end link must both follow the new bond, because StepAlongSequence compares the one and
  // reads the other.
  if (owner != p && SkSgroupItem(s, owner)) {
    int32_t k = FindResidueAttachOfBond(s, owner, old);
    if (k >= 0) SkSetSgroupEntryBond(s, owner, k, nb);
    SkSetBondEndLink(s, nb, p, owner);
  }
  MarkObjChanged(s, p);
  MarkObjChanged(s, nb);
}

// The bond and outer atom the attachment character names; a new bond to a
// new atom at `towards` for a plain atom. 0 when it names nothing.
int ResolveSpec(Sketch* s, int32_t r, char spec, SkPoint towards, int32_t* bond, int32_t* outer) {
  if (!IsAtom(s, r)) return 0;
  if (!IsResidueAtom(s, r)) {
    int32_t a = AddAtomObj(s, towards);
    int32_t b = a >= 0 ? AddBondObj(s, 1, r, a) : -1;
    if (b < 0) {
      // Without its bond the new atom would be left behind as a stray, so it goes too.
      if (a >= 0) DeleteObj(s, a);
      return 0;
    }
    // The helper atom and bond must not join the user's selection.
    s->items[a].flags &= ~kItemSelected;
    s->items[b].flags &= ~kItemSelected;
    *bond = b;
    *outer = a;
    return 1;
  }
  int32_t k = -1;
  // Case matters: 'L' is looked up as a letter, 'l' as the left direction.
  if (spec >= 'A' && spec <= 'Z') k = FindAttachByLetter(s, r, spec);
  if (spec == 'l' || spec == 'r') k = FindAttachByDirection(s, r, spec == 'l' ? -1 : 1);
  if (k < 0) return 0;
  // Indices below the attach count already have a bond and an outer atom; from there up the
  // attachment is open and gets both made for it.
  if (k < GetResidueAttachCount(s, r)) {
    *bond = GetResidueAttachBond(s, r, k);
    *outer = GetResidueAttachAtom(s, r, k);
    return Live(s, *bond) && IsAtom(s, *outer);
  }
  *outer = MaterializeAttachment(s, r, k, bond);
  return *outer >= 0;
}

// A named attachment whose outside atom is another residue or part of a
// structure is not free: fusing would delete that atom.
bool NamesSomething(Sketch* s, int32_t r, char spec) {
  if (!IsAtom(s, r)) return false;
  if (!IsResidueAtom(s, r)) return true;
  int32_t k = -1;
  if (spec >= 'A' && spec <= 'Z') k = FindAttachByLetter(s, r, spec);
  if (spec == 'l' || spec == 'r') k = FindAttachByDirection(s, r, spec == 'l' ? -1 : 1);
  if (k < 0) return false;
  // An open attachment has nothing outside it that fusing could delete.
  if (k >= GetResidueAttachCount(s, r)) return true;
  int32_t o = GetResidueAttachAtom(s, r, k);
  if (!IsAtom(s, o)) return false;
  // An ordinary outer atom qualifies only if its one bond is the one to r; with two bonds it
  // belongs to a larger structure.
  return IsLeavingGroup(s, o) || (!IsResidueAtom(s, o) && SkAtomItem(s, o)->bondCount == 1);
}

}  // namespace

// P's right bond x is replaced by N's own two bonds: the left one is moved onto P's inner atom,
// the right one onto Q's. Then x and the outer atoms those bonds used to end at are deleted. The
// sketch is not compacted here, and no residue is moved.
int SpliceResidue(Sketch* s, int32_t p, int32_t n, int32_t q) {
  int32_t x = -1;
  if (!GetRightAttachment(s, p, &x, nullptr) || !Live(s, x)) return 0;
  int32_t lb = -1, lo = -1, rb = -1, ro = -1;
  if (!GetAttachmentOrStub(s, n, -1, &lb, &lo) || !GetAttachmentOrStub(s, n, 1, &rb, &ro)) return 0;
  int32_t pi = GetResidueInnerAtom(s, p, 1), qi = GetResidueInnerAtom(s, q, -1);
  if (!IsAtom(s, pi) || !IsAtom(s, qi)) return 0;
  Reattach(s, p, pi, x, lb, lo);
  Reattach(s, q, qi, x, rb, ro);
  DeleteObj(s, x);
  DeleteObj(s, lo);
  // Both of N's bonds may have ended at the same outer atom, which is deleted once.
  if (ro != lo) DeleteObj(s, ro);
  MarkObjChanged(s, p);
  MarkObjChanged(s, n);
  MarkObjChanged(s, q);
  return 1;
}

// With the point at (100, 50) and the successor's anchor at (130, 80), the move is (-30, -30): the
// successor's line shifts by both parts, later lines by (0, -30) only.
void ShiftFollowingResidues(Sketch* s, int32_t r, SkPoint point) {
  int32_t b = NextSequenceResidue(s, r);
  if (b < 0 || b == r) return;
  SkPoint at = GetResidueAnchorPoint(s, b);
  SkPoint o = {point.x - at.x, point.y - at.y};
  if (!o.x && !o.y) return;
  // The line's end is looked up before anything moves, so the moves cannot affect the answer.
  int32_t lineLast = GetLineLast(s, b);
  int32_t m = b;
  for (int32_t guard = 0; m >= 0 && guard <= s->itemCount; ++guard) {
    MoveResidueBy(s, m, o);
    if (m == lineLast) break;
    m = NextSequenceResidue(s, m);
    // Coming back to r means the walk has gone round a ring, and no later line is left to shift.
    if (m == r) return;
  }
  if (!o.y || GetSequenceFirst(s, r) < 0) return;
  for (int32_t guard = 0, k = NextSequenceResidue(s, lineLast); k >= 0 && k != r && guard <= s->itemCount;
       k = NextSequenceResidue(s, k), ++guard)
    MoveResidueBy(s, k, {0, o.y});
}

int UnlinkResidue(Sketch* s, int32_t r) {
  if (!IsResidueAtom(s, r)) return 0;
  int32_t p = PrevSequenceResidue(s, r), n = NextSequenceResidue(s, r);
  // A residue joined to itself has no real neighbour on that side.
  if (p == r) p = -1;
  if (n == r) n = -1;
  int32_t pb = -1, nb = -1;
  if (p >= 0) GetRightAttachment(s, p, &pb, nullptr);
  if (n >= 0) GetLeftAttachment(s, n, &nb, nullptr);
  uint32_t bit = AllocClearedTempFlag(s, 0);
  if (!bit) return 0;
  // The own part is marked while r's bonds still exist; the marked items are deleted in the sweep
  // further down.
  MarkResidueOwnPart(s, r, bit);
  // When both neighbours are the same residue, as in a ring of two, fusing would bond it to
  // itself, so the two bonds are deleted instead.
  if (p >= 0 && n >= 0 && p != n && Live(s, pb) && Live(s, nb)) {
    // The neighbours' two bonds to r become one.
    s->items[r].flags &= ~bit;
    FuseResidueBonds(s, p, pb, r, n, nb, r);
  } else {
    if (Live(s, pb)) DeleteObj(s, pb);
    if (Live(s, nb)) DeleteObj(s, nb);
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & bit)) continue;
    s->items[i].flags &= ~bit;
    if (Live(s, i)) DeleteObj(s, i);
  }
  FreeTempFlagBit(bit);
  // Compacting can change indices, so the neighbours are remembered by ID and looked up again
  // before their open attachments are capped.
  int32_t pid = p >= 0 ? GetObjID(s, p) : 0, nid = n >= 0 ? GetObjID(s, n) : 0;
  FreeDeletedObjResources(s);
  CompactSketch(s, 1);
  for (int32_t id : {pid, nid}) {
    int32_t k = id > 0 ? GetObjIndexFromID(s, id) : -1;
    if (k >= 0) CapOpenAttachments(s, k, 0);
  }
  return 1;
}

// The followers move before r is unlinked, because the walk needs r's links to find them. With r
// at (100, 50) and its successor at (130, 50), each follower moves by (-30, 0). The walk stops at
// the sequence's end or, in a ring, on reaching r.
int RemoveResidueFromSequence(Sketch* s, int32_t r) {
  if (!IsResidueAtom(s, r)) return 0;
  int32_t n = NextSequenceResidue(s, r);
  // Every following residue moves up by one place.
  if (n >= 0 && n != r) {
    SkPoint at = GetResidueAnchorPoint(s, r), na = GetResidueAnchorPoint(s, n);
    SkPoint o = {at.x - na.x, at.y - na.y};
    for (int32_t guard = 0, k = n; k >= 0 && k != r && guard <= s->itemCount; k = NextSequenceResidue(s, k), ++guard)
      MoveResidueBy(s, k, o);
  }
  return UnlinkResidue(s, r);
}

// Unlike ResolveSpec this makes no atom or bond for an open attachment; it reports what the entry
// holds.
int32_t GetAttachAtomBySpec(Sketch* s, int32_t r, char spec) {
  int32_t k = -1;
  if (spec >= 'A' && spec <= 'Z') k = FindAttachByLetter(s, r, spec);
  if (spec == 'l' || spec == 'r') k = FindAttachByDirection(s, r, spec == 'l' ? -1 : 1);
  return k >= 0 ? GetResidueAttachAtom(s, r, k) : -1;
}

int ConnectResidueAttachments(Sketch* s, int32_t r1, char c1, int32_t, int32_t r2, char c2, int32_t) {
  // Both names are tested before either is resolved, since resolving can add atoms and bonds.
  if (!s || r1 == r2 || !NamesSomething(s, r1, c1) || !NamesSomething(s, r2, c2)) return 0;
  int32_t id1 = GetObjID(s, r1), id2 = GetObjID(s, r2);
  int32_t b1 = -1, o1 = -1, b2 = -1, o2 = -1;
  if (!ResolveSpec(s, r1, c1, SkGetAtomPoint(s, r2), &b1, &o1)) return 0;
  // Resolving the first side may have shifted indices, so r2 is fetched again by its ID, as r1 is
  // further down.
  r2 = GetObjIndexFromID(s, id2);
  if (!ResolveSpec(s, r2, c2, SkGetAtomPoint(s, GetObjIndexFromID(s, id1)), &b2, &o2)) {
    CompactSketch(s, 1);
    return 0;
  }
  r1 = GetObjIndexFromID(s, id1);
  FuseResidueBonds(s, r1, b1, o1, r2, b2, o2);
  CompactSketch(s, 1);
  return 1;
}
