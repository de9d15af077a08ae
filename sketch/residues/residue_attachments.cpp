/*
 * Reads and changes the attachments of a residue, which callers name either by its residue atom or
 * by its S-group. Letters, marks, directions and angles live in the S-group's entries, which are
 * reached by locking the record, working on the entry and unlocking again. Entries with a crossing
 * bond come first and open ones follow. Bonds and neighbours of a residue atom come from its own
 * bond list instead, so place k there has to match entry k of the S-group.
 */
#include "sketch/residues/residue_attachments.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/molfile/mul_sgroups.h"
#include "sketch/residues/residue_record.h"

namespace {

// Entry k of the residue's S-group, checked against the entries the record
// holds; null when there is none (the record is then already unlocked).
SkSgroupSlot* LockEntry(Sketch* s, int32_t item, int32_t k, ResidueRecordRef* ref) {
  SkSgroup* g = LockResidueRecord(s, item, ref);
  if (!g) return nullptr;
  if (k < 0 || k >= SkGetSgroupEntryCount(ref->sketch, ref->sgroup)) {
    UnlockResidueRecord(s, ref);
    return nullptr;
  }
  // The record stays locked on success. The caller unlocks it and must not use the pointer
  // afterwards.
  return &SkSgroupSlots(g)[k];
}

// The atom's k-th bond, -1 outside its list.
int32_t AtomBond(Sketch* s, int32_t atom, int32_t k) {
  SkAtom* a = SkAtomItem(s, atom);
  // The list is read only below both the bond count and the capacity, so a count larger than the
  // list can't lead past its end.
  if (!a || k < 0 || k >= a->bondCount || k >= SkAtomBondCapacity(a)) return -1;
  int32_t b = SkAtomBondList(a)[k];
  return SkValidItem(s, b) && s->items[b].type == kObjBond && s->items[b].rec ? b : -1;
}

// The bond is checked before its record is read and the far end afterwards, so the answer is an
// atom's index or -1.
int32_t OtherEnd(Sketch* s, int32_t bond, int32_t atom) {
  if (!SkValidItem(s, bond) || s->items[bond].type != kObjBond || !s->items[bond].rec) return -1;
  int32_t n = SkGetBondOtherAtom(s, bond, atom);
  return SkValidItem(s, n) && s->items[n].type == kObjAtom ? n : -1;
}

// Reads or changes entry k through f; the neutral answer without it.
template <typename T, typename F>
T ReadEntry(Sketch* s, int32_t item, int32_t k, T neutral, F f) {
  ResidueRecordRef ref;
  SkSgroupSlot* e = LockEntry(s, item, k, &ref);
  if (!e) return neutral;
  // The answer is copied out before the unlock, so f should return a value and not a pointer into
  // the entry.
  T v = f(*e);
  UnlockResidueRecord(s, &ref);
  return v;
}

template <typename F>
void ChangeEntry(Sketch* s, int32_t item, int32_t k, F f) {
  ResidueRecordRef ref;
  SkSgroupSlot* e = LockEntry(s, item, k, &ref);
  if (!e) return;
  f(*e);
  UnlockResidueRecord(s, &ref);
}

// Finds the first entry below limit (all entries when limit < 0) that f
// accepts.
template <typename F>
int32_t FindEntry(Sketch* s, int32_t item, bool usedOnly, F f) {
  ResidueRecordRef ref;
  SkSgroup* g = LockResidueRecord(s, item, &ref);
  if (!g) return -1;
  // Because crossing-bond entries come first, a smaller limit is enough to leave out the open
  // ones: with 2 of them among 5 entries, usedOnly stops after k = 1.
  int32_t n = usedOnly ? SkGetSgroupXBondCount(ref.sketch, ref.sgroup) : SkGetSgroupEntryCount(ref.sketch, ref.sgroup);
  int32_t found = -1;
  for (int32_t k = 0; k < n && found < 0; ++k)
    if (f(SkSgroupSlots(g)[k])) found = k;
  UnlockResidueRecord(s, &ref);
  return found;
}

}  // namespace

// Counts only attachments that have a bond. An item that is neither a residue atom nor an S-group
// gives -1, which differs from 0 for a residue without bonds.
int32_t GetResidueAttachCount(Sketch* s, int32_t item) {
  if (IsResidueAtom(s, item)) {
    SkAtom* a = SkAtomItem(s, item);
    return a->bondCount < SkAtomBondCapacity(a) ? a->bondCount : SkAtomBondCapacity(a);
  }
  if (SkSgroupItem(s, item)) return SkGetSgroupXBondCount(s, item);
  return -1;
}

// Counts the open entries too. Here 0 can also mean that the record could not be locked.
int32_t GetResidueEntryCount(Sketch* s, int32_t item) {
  ResidueRecordRef ref;
  if (!LockResidueRecord(s, item, &ref)) return 0;
  int32_t n = SkGetSgroupEntryCount(ref.sketch, ref.sgroup);
  UnlockResidueRecord(s, &ref);
  return n;
}

// In both cases the result is an index in s: from the residue atom's own list, or from the
// S-group's crossing-bond entries. Open entries give -1.
int32_t GetResidueAttachBond(Sketch* s, int32_t item, int32_t k) {
  if (IsResidueAtom(s, item)) return AtomBond(s, item, k);
  if (!SkSgroupItem(s, item) || k < 0 || k >= SkGetSgroupXBondCount(s, item)) return -1;
  int32_t b = SkGetSgroupEntryBond(s, item, k);
  return SkValidItem(s, b) && s->items[b].type == kObjBond && s->items[b].rec ? b : -1;
}

// For a residue atom this is the neighbour in the surrounding sketch; for an S-group it is the end
// of the crossing bond that is not the entry's own atom.
int32_t GetResidueAttachAtom(Sketch* s, int32_t item, int32_t k) {
  if (IsResidueAtom(s, item)) return OtherEnd(s, AtomBond(s, item, k), item);
  int32_t b = GetResidueAttachBond(s, item, k);
  if (b < 0) return -1;
  return OtherEnd(s, b, SkGetSgroupEntryAtom(s, item, k));
}

int32_t FindResidueAttachOfBond(Sketch* s, int32_t item, int32_t bond) {
  if (IsResidueAtom(s, item)) {
    int32_t n = GetResidueAttachCount(s, item);
    for (int32_t k = 0; k < n; ++k)
      if (AtomBond(s, item, k) == bond) return k;
    return -1;
  }
  if (!SkSgroupItem(s, item)) return -1;
  int32_t used = SkGetSgroupXBondCount(s, item);
  int32_t n = SkGetSgroupEntryCount(s, item);
  for (int32_t k = 0; k < n; ++k) {
    int32_t b = -1, a = -1;
    SkGetSgroupEntry(s, item, k, &b, &a);
    // The bond field counts only in crossing-bond entries, while the atom is compared in all of
    // them, so an inner atom's index finds its entry as well. Atoms and bonds share one item
    // array, so an index can't mean both.
    if ((k < used && b == bond) || a == bond) return k;
  }
  return -1;
}

int32_t GetAttachLetter(Sketch* s, int32_t item, int32_t k) {
  return ReadEntry(s, item, k, 0, [](const SkSgroupSlot& e) { return static_cast<int32_t>(e.attachLabel); });
}

void SetAttachLetter(Sketch* s, int32_t item, int32_t k, int32_t letter) {
  ChangeEntry(s, item, k, [&](SkSgroupSlot& e) { e.attachLabel = static_cast<int8_t>(letter); });
}

int32_t FindAttachByLetter(Sketch* s, int32_t item, int32_t letter) {
  // The letter is narrowed as SetAttachLetter narrows it, so the stored and the sought value
  // compare equal. Letter 0 finds the first entry without a letter.
  return FindEntry(s, item, false, [&](const SkSgroupSlot& e) { return e.attachLabel == static_cast<int8_t>(letter); });
}

int32_t GetAttachMark(Sketch* s, int32_t item, int32_t k) {
  ResidueRecordRef ref;
  if (!LockResidueRecord(s, item, &ref)) return 0;
  int32_t v = GetSgroupEntryMark(ref.sketch, ref.sgroup, k);
  UnlockResidueRecord(s, &ref);
  return v;
}

void SetAttachMark(Sketch* s, int32_t item, int32_t k, int32_t value) {
  ResidueRecordRef ref;
  if (!LockResidueRecord(s, item, &ref)) return;
  SetSgroupEntryMark(ref.sketch, ref.sgroup, k, value);
  UnlockResidueRecord(s, &ref);
}

// The sign carries the side: below 0 is left, above 0 is right, and 0 is no direction, which is
// also the answer when there is no such entry.
int32_t GetAttachDirection(Sketch* s, int32_t item, int32_t k) {
  return ReadEntry(s, item, k, 0, [](const SkSgroupSlot& e) { return e.attachSide; });
}

void SetAttachDirection(Sketch* s, int32_t item, int32_t k, int32_t direction) {
  ChangeEntry(s, item, k, [&](SkSgroupSlot& e) { e.attachSide = direction; });
}

double GetAttachAngle(Sketch* s, int32_t item, int32_t k) {
  return ReadEntry(s, item, k, 0.0, [](const SkSgroupSlot& e) { return static_cast<double>(e.attachAngle); });
}

void SetAttachAngle(Sketch* s, int32_t item, int32_t k, double angle) {
  // The entry holds a float, so the angle read back can differ slightly from the double that was
  // set.
  ChangeEntry(s, item, k, [&](SkSgroupSlot& e) { e.attachAngle = static_cast<float>(angle); });
}

int32_t FindAttachByDirection(Sketch* s, int32_t item, int32_t direction) {
  return FindEntry(s, item, false, [&](const SkSgroupSlot& e) { return e.attachSide == direction; });
}

// Leaves out open entries, which FindAttachByDirection would also return.
int32_t FindUsedAttachByDirection(Sketch* s, int32_t item, int32_t direction) {
  return FindEntry(s, item, true, [&](const SkSgroupSlot& e) { return e.attachSide == direction; });
}

int HasAttachDirection(Sketch* s, int32_t item, int32_t direction) {
  return FindAttachByDirection(s, item, direction) >= 0 ? 1 : 0;
}

// The outputs are set to -1 first, so they are defined on failure too. Even with an answer of 1,
// atom can be -1 when the bond has no valid far end.
int GetAttachmentInDirection(Sketch* s, int32_t item, int32_t direction, int32_t* bond, int32_t* atom) {
  if (bond) *bond = -1;
  if (atom) *atom = -1;
  int32_t k = FindUsedAttachByDirection(s, item, direction);
  if (k < 0) return 0;
  // For a residue atom, k was found among the entries of its fragment's S-group but is used here
  // as a place in the atom's bond list, so the two orders must agree.
  int32_t b = GetResidueAttachBond(s, item, k);
  if (b < 0) return 0;
  if (bond) *bond = b;
  if (atom) *atom = GetResidueAttachAtom(s, item, k);
  return 1;
}

int GetRightAttachment(Sketch* s, int32_t item, int32_t* bond, int32_t* atom) {
  return GetAttachmentInDirection(s, item, 1, bond, atom);
}
int GetLeftAttachment(Sketch* s, int32_t item, int32_t* bond, int32_t* atom) {
  return GetAttachmentInDirection(s, item, -1, bond, atom);
}

// A residue atom stands for all of its inner atoms and so answers with itself, whatever the
// direction. For an S-group an open entry is good enough, as no bond is needed.
int32_t GetResidueInnerAtom(Sketch* s, int32_t item, int32_t direction) {
  if (IsResidueAtom(s, item)) return item;
  if (!SkSgroupItem(s, item)) return -1;
  int32_t k = FindAttachByDirection(s, item, direction);
  if (k < 0) return -1;
  int32_t a = SkGetSgroupEntryAtom(s, item, k);
  return SkAtomItem(s, a) ? a : -1;
}

// The anchor is the inner atom of the left attachment. Without one the point is (0, 0), which
// can't be told from an atom at that place.
SkPoint GetResidueAnchorPoint(Sketch* s, int32_t item) {
  int32_t a = GetResidueInnerAtom(s, item, -1);
  return a >= 0 ? SkGetAtomPoint(s, a) : SkPoint{0, 0};
}

// Takes an S-group of s directly and locks nothing. An entry with neither letter nor direction
// gives 0; with only one of them, the other is reported as a blank or as 'x'. Letter 'A' with
// direction -1 gives 'A' and 'l'.
int GetResidueAttachInfo(Sketch* s, int32_t g, int32_t k, int32_t* inner, int32_t* outer, char* letter,
                         char* side) {
  SkSgroup* r = SkSgroupItem(s, g);
  if (!r || k < 0 || k >= SkGetSgroupEntryCount(s, g)) return 0;
  const SkSgroupSlot& e = SkSgroupSlots(r)[k];
  if (e.attachLabel == 0 && e.attachSide == 0) return 0;
  if (inner) *inner = e.atom;
  // Only crossing-bond entries have an outer atom; for an open entry the bond field is not
  // consulted.
  if (outer) *outer = k < SkGetSgroupXBondCount(s, g) ? OtherEnd(s, e.bond, e.atom) : -1;
  if (letter) *letter = e.attachLabel ? static_cast<char>(e.attachLabel) : ' ';
  if (side) *side = e.attachSide < 0 ? 'l' : e.attachSide > 0 ? 'r' : 'x';
  return 1;
}
