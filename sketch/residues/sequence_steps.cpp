/*
 * Finds a residue's neighbours in a sequence and tells which kind of bond joins two residues. A
 * step goes from a residue's attachment over its bond to the atom outside, which is either a
 * residue itself or an inner atom of an expanded residue that the bond's end link names. The
 * neighbour counts only if its opposite attachment holds the same bond. The bond queries start
 * from the two end atoms instead and compare the attachment directions found there. Residue
 * lookups answer -1 when nothing fits, and a walk round a ring does not end by itself, so callers
 * need their own stop.
 */
#include "sketch/residues/sequence_steps.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/residue_record.h"

namespace {

SkBond* Bond(Sketch* s, int32_t b) {
  if (!SkValidItem(s, b) || s->items[b].type != kObjBond || !s->items[b].rec) return nullptr;
  return SkRec<SkBond>(s, b);
}

int32_t EndAtom(Sketch* s, int32_t bond, int32_t end) {
  SkBond* b = Bond(s, bond);
  if (!b) return -1;
  // An end other than 1 or 2 gives -1.
  int32_t a = end == 1 ? b->atom1 : end == 2 ? b->atom2 : -1;
  return SkAtomItem(s, a) ? a : -1;
}

// The S-group item that the bond names at the atom's end, -1 when none.
int32_t EndLinkSgroup(Sketch* s, int32_t bond, int32_t atom) {
  int32_t g = SkGetBondEndLink(s, bond, atom);
  return SkSgroupItem(s, g) ? g : -1;
}

}  // namespace

// A leaving group has no direction of its own, so its first attachment is used whatever d is. The
// check on the way back still settles the side: from a leaving group on a residue's right, d = -1
// reaches that residue, while d = 1 gives -1.
int32_t StepAlongSequence(Sketch* s, int32_t r, int32_t d, int includeLeaving) {
  int32_t k = IsLeavingGroup(s, r) ? (GetResidueAttachCount(s, r) > 0 ? 0 : -1) : FindUsedAttachByDirection(s, r, d);
  if (k < 0) return -1;
  int32_t b = GetResidueAttachBond(s, r, k);
  int32_t n = GetResidueAttachAtom(s, r, k);
  if (b < 0 || n < 0) return -1;
  if (IsResidueAtom(s, n)) {
    if (IsLeavingGroup(s, n)) return includeLeaving ? n : -1;
    int32_t back = FindUsedAttachByDirection(s, n, -d);
    // Stepping right, the bond must sit on the neighbour's left attachment; two residues joined
    // right to right are not consecutive.
    return back >= 0 && GetResidueAttachBond(s, n, back) == b ? n : -1;
  }
  // An ordinary atom outside means the neighbour may be expanded, and the end link leads to its
  // S-group.
  int32_t g = EndLinkSgroup(s, b, n);
  if (g < 0) return -1;
  if (IsLeavingGroup(s, g)) return includeLeaving ? g : -1;
  int32_t back = FindUsedAttachByDirection(s, g, -d);
  return back >= 0 && GetResidueAttachBond(s, g, back) == b ? g : -1;
}

int32_t NextSequenceResidue(Sketch* s, int32_t r) { return StepAlongSequence(s, r, 1, 0); }
int32_t PrevSequenceResidue(Sketch* s, int32_t r) { return StepAlongSequence(s, r, -1, 0); }
int32_t NextSequenceNeighbor(Sketch* s, int32_t r) { return StepAlongSequence(s, r, 1, 1); }
int32_t PrevSequenceNeighbor(Sketch* s, int32_t r) { return StepAlongSequence(s, r, -1, 1); }

// Only a used attachment with a letter qualifies. The leaving group may be the outer atom itself
// or the S-group linked at that end.
int32_t GetAttachedLeavingGroup(Sketch* s, int32_t r, int32_t k) {
  if (k < 0 || k >= GetResidueAttachCount(s, r) || GetAttachLetter(s, r, k) == 0) return -1;
  int32_t n = GetResidueAttachAtom(s, r, k);
  if (n < 0) return -1;
  if (IsLeavingGroup(s, n)) return n;
  int32_t g = EndLinkSgroup(s, GetResidueAttachBond(s, r, k), n);
  return g >= 0 && IsLeavingGroup(s, g) ? g : -1;
}

// The way back from GetAttachedLeavingGroup, through the leaving group's first attachment.
int32_t GetLeavingGroupOwner(Sketch* s, int32_t lg) {
  if (GetResidueAttachCount(s, lg) < 1) return -1;
  int32_t n = GetResidueAttachAtom(s, lg, 0);
  if (n < 0) return -1;
  if (HasResidueClass(s, n)) return n;
  int32_t g = EndLinkSgroup(s, GetResidueAttachBond(s, lg, 0), n);
  return g >= 0 && HasResidueClass(s, g) ? g : -1;
}

void GetResidueLeavingInfo(Sketch* s, int32_t r, int* hasLeaving, int* hasOpen) {
  // Used entries come first and open ones follow up to the entry count. Each loop stops once its
  // flag is raised and is skipped for a null pointer, so a caller can gather over several residues
  // but must clear the flags first.
  int32_t used = GetResidueAttachCount(s, r);
  int32_t all = GetResidueEntryCount(s, r);
  for (int32_t k = 0; k < used && hasLeaving && !*hasLeaving; ++k)
    if (GetAttachLetter(s, r, k) && IsLeavingGroup(s, GetResidueAttachAtom(s, r, k))) *hasLeaving = 1;
  for (int32_t k = used < 0 ? 0 : used; k < all && hasOpen && !*hasOpen; ++k)
    if (GetAttachLetter(s, r, k)) *hasOpen = 1;
}

int32_t GetBondEndResidue(Sketch* s, int32_t bond, int32_t end) {
  int32_t a = EndAtom(s, bond, end);
  if (a < 0) return -1;
  // A leaving group's class does not pass this test, so such an end gives -1 unless its end link
  // names a classed residue.
  if (IsResidueAtom(s, a) && GetSgroupClass(s, a) > kLeavingGroupClass) return a;
  int32_t g = EndLinkSgroup(s, bond, a);
  return g >= 0 && GetSgroupClass(s, g) > kLeavingGroupClass ? g : -1;
}

int32_t GetBondEndSide(Sketch* s, int32_t bond, int32_t end) {
  int32_t r = GetBondEndResidue(s, bond, end);
  if (r < 0) return 0;
  int32_t k = FindResidueAttachOfBond(s, r, bond);
  // The sign says where the residue lies as seen from the bond: one holding it by its right
  // attachment (1) is on the bond's left, hence -1.
  return k < 0 ? 0 : -GetAttachDirection(s, r, k);
}

int32_t GetBondSideResidue(Sketch* s, int32_t bond, int32_t side) {
  // Side 0 matches nothing, and if both ends report the same side, end 1 wins.
  for (int32_t end = 1; end <= 2; ++end)
    if (GetBondEndSide(s, bond, end) == side && side != 0) return GetBondEndResidue(s, bond, end);
  return -1;
}

int IsSequenceBond(Sketch* s, int32_t bond) {
  int32_t a1 = EndAtom(s, bond, 1), a2 = EndAtom(s, bond, 2);
  if (!IsResidueAtom(s, a1) || !IsResidueAtom(s, a2) || IsLeavingGroup(s, a1) || IsLeavingGroup(s, a2)) return 0;
  int32_t d1 = GetAttachDirection(s, a1, FindResidueAttachOfBond(s, a1, bond));
  int32_t d2 = GetAttachDirection(s, a2, FindResidueAttachOfBond(s, a2, bond));
  // Directions 1 and -1 make a sequence bond; 1 and 1, or 0 at either end, do not.
  return d1 != 0 && d1 == -d2 ? 1 : 0;
}

int IsCrosslinkBond(Sketch* s, int32_t bond, int expandedToo) {
  // This branch accepts only ends that are residue atoms themselves, so a bond into an expanded
  // residue is not reported.
  if (!expandedToo) {
    int32_t a1 = EndAtom(s, bond, 1), a2 = EndAtom(s, bond, 2);
    if (!IsResidueAtom(s, a1) || !IsResidueAtom(s, a2) || IsLeavingGroup(s, a1) || IsLeavingGroup(s, a2)) return 0;
    return IsSequenceBond(s, bond) ? 0 : 1;
  }
  if (GetBondEndResidue(s, bond, 1) < 0 || GetBondEndResidue(s, bond, 2) < 0) return 0;
  int32_t side1 = GetBondEndSide(s, bond, 1), side2 = GetBondEndSide(s, bond, 2);
  // Sides 1 and -1 are the sequence's own link; other pairs, 0 and 0 included, count as a
  // crosslink.
  return side1 != 0 && side1 == -side2 ? 0 : 1;
}

int IsLeavingGroupBond(Sketch* s, int32_t bond) {
  int32_t a1 = EndAtom(s, bond, 1), a2 = EndAtom(s, bond, 2);
  // Both ends must be residue atoms, so a leaving group bonded to an ordinary atom gives 0.
  if (!IsResidueAtom(s, a1) || !IsResidueAtom(s, a2)) return 0;
  return IsLeavingGroup(s, a1) || IsLeavingGroup(s, a2) ? 1 : 0;
}

// Asks the end atoms themselves, not the end links, and does not set leaving groups apart.
int IsResidueToResidueBond(Sketch* s, int32_t bond) {
  int32_t a1 = EndAtom(s, bond, 1), a2 = EndAtom(s, bond, 2);
  return a1 >= 0 && a2 >= 0 && HasSgroupClass(s, a1) && HasSgroupClass(s, a2) ? 1 : 0;
}

int TouchesResidueBond(Sketch* s, int32_t bond) {
  int32_t a1 = EndAtom(s, bond, 1), a2 = EndAtom(s, bond, 2);
  return (a1 >= 0 && HasSgroupClass(s, a1)) || (a2 >= 0 && HasSgroupClass(s, a2)) ? 1 : 0;
}
