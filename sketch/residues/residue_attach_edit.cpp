/*
 * Releases attachments in two places that must stay in step: the S-group entries in the residue's
 * locked fragment, and the residue atom's own bond list. ReleaseDeletedAttachments walks the bond
 * list, has ReleaseAttachment deal with the entry of each negative place, and then closes the gap
 * in the list itself.
 */
#include "sketch/residues/residue_attach_edit.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/residues/residue_record.h"

void ReleaseAttachment(Sketch* s, int32_t atom, int32_t k) {
  ResidueRecordRef ref;
  if (!LockResidueRecord(s, atom, &ref)) return;
  Sketch* f = ref.sketch;
  int32_t g = ref.sgroup;
  if (!ref.fragment || k < 0 || k >= SkGetSgroupXBondCount(f, g)) {
    UnlockResidueRecord(s, &ref);
    return;
  }
  // A copy, because the entry is moved or deleted next while its bond and atom are still needed to
  // find the stub.
  SkSgroupSlot e = SkSgroupSlots(SkSgroupItem(f, g))[k];
  bool keep = e.attachLabel != 0 || e.attachSide != 0 || SkGetSgroupXBondCount(f, g) == 1;
  if (keep) {
    int32_t at = MoveSgroupEntryAfterXBonds(f, g, k);
    SkSgroupSlot& moved = SkSgroupSlots(SkSgroupItem(f, g))[at];
    moved.bond = -1;
    moved.slotFlags |= kSlotMemberEntry;
  } else {
    SkDeleteSgroupEntry(f, g, k);
  }
  bool bondOk = SkValidItem(f, e.bond) && f->items[e.bond].type == kObjBond && f->items[e.bond].rec;
  if (bondOk) {
    int32_t stub = SkGetBondOtherAtom(f, e.bond, e.atom);
    DeleteObj(f, e.bond);
    // The stub stands outside the residue: no entry names it.
    if (SkAtomItem(f, stub) && SkFindSgroupEntry(f, g, stub) < 0) DeleteObj(f, stub);
    CompactSketch(f, 1);
  }
  UnlockResidueRecord(s, &ref);
}

void ReleaseDeletedAttachments(Sketch* s, int32_t atom) {
  SkAtom* a = SkAtomItem(s, atom);
  if (!a || a->element != kElemResidue) return;
  int32_t n = a->bondCount < SkAtomBondCapacity(a) ? a->bondCount : SkAtomBondCapacity(a);
  // Runs from the end down, so closing a gap doesn't shift the places still to be visited: 5, -1,
  // 7 becomes 5, 7 at k = 1, and place 0 is unchanged.
  for (int32_t k = n - 1; k >= 0; --k) {
    a = SkAtomItem(s, atom);
    if (SkAtomBondList(a)[k] >= 0) continue;
    ReleaseAttachment(s, atom, k);
    a = SkAtomItem(s, atom);
    int32_t* list = SkAtomBondList(a);
    for (int32_t j = k; j + 1 < n; ++j) list[j] = list[j + 1];
    --n;
    a->bondCount = static_cast<uint8_t>(n);
  }
}
