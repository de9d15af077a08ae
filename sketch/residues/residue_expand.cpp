// Expanding a residue atom: its fragment goes back into the sketch, each
// of the atom's bonds taking the place of its stub bond.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_parts.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_layout.h"
#include "sketch/residues/sequence_steps.h"

#include <vector>

namespace {

// Callers pass -1 and the indexes of objects they may just have deleted, so the index test has to
// come before the record and the flags are read.
bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// The S-groups of the level that list the atom as a member.
std::vector<int32_t> OwnersOf(Sketch* s, int32_t atom) {
  // Each group is listed once, in item order: the break after the first matching member entry
  // keeps a group from being pushed twice.
  std::vector<int32_t> owners;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjSgroup) continue;
    int32_t n = SkGetSgroupEntryCount(s, i);
    for (int32_t k = 0; k < n; ++k)
      if (SkIsSgroupMemberEntry(s, i, k) && SkGetSgroupEntryAtom(s, i, k) == atom) {
        owners.push_back(i);
        break;
      }
  }
  return owners;
}

}  // namespace

// Returns the index of the expanded S-group, or -1 when the atom cannot be expanded. The sketch is
// compacted on the way, so every index the caller held from before, r included, must be looked up
// again.
int32_t ExpandResidue(Sketch* s, int32_t r) {
  if (!IsResidueAtom(s, r)) return -1;
  Sketch* f = SkLockAtomSubSketch(s, r);
  if (!f) return -1;
  int32_t fg = FindFragmentResidueSgroup(f);
  if (fg < 0) {
    SkUnlockAtomSubSketch(s, r, f);
    return -1;
  }
  char alias[128] = "";
  SkGetAtomAlias(s, r, alias, sizeof alias);
  double centre[3], at[3];
  if (HasResidueClass(f, fg))
    ClassedResidueCentroid(f, fg, centre);
  else
    ResidueCentroid(f, fg, centre);
  SkGetAtomXYZ(s, r, at);
  // The fragment is moved so that its residue's centre lands on the atom. With the atom at (500,
  // 300, 0) and the centre at (100, 100, 0), each item moves by (400, 200, 0).
  double v[3] = {at[0] - centre[0], at[1] - centre[1], at[2] - centre[2]};
  if (v[0] != 0 || v[1] != 0 || v[2] != 0)
    for (int32_t i = 0; i < f->itemCount; ++i) MoveObj3D(f, i, v);
  // The scratch flag is the only thing that tells the residue's own S-group from others after the
  // merge, so it is cleared in both sketches before that one group gets it.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemScratch20;
  for (int32_t i = 0; i < f->itemCount; ++i) f->items[i].flags &= ~kItemScratch20;
  f->items[fg].flags |= kItemScratch20;
  int32_t mol = GetObjMolIndex(s, r);
  // Items from this index on are the merged ones; the loop below uses it to give the new atoms the
  // residue atom's molecule and to find the marked group.
  int32_t before = s->itemCount;
  if (!MergeSketch(s, f, 0)) {
    SkUnlockAtomSubSketch(s, r, f);
    return -1;
  }
  DisposeSketch(f);
  int32_t g = -1;
  for (int32_t i = before; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjAtom || s->items[i].type == kObjChiral) SetObjMolIndex(s, i, mol);
    if (g < 0 && (s->items[i].flags & kItemScratch20) && s->items[i].type == kObjSgroup) g = i;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~(kItemScratch20 | kItemSelected);
  if (g < 0) return -1;
  SkSetSgroupLabel(s, g, alias);
  s->items[g].flags |= kItemSelected;
  // Each of the residue atom's bonds takes the place of its stub bond.
  SkAtom* ra = SkAtomItem(s, r);
  // A copy, because the loop below deletes stubs and rewires bonds. Position k in this list pairs
  // with entry k of the S-group, so the order must stay as it is.
  std::vector<int32_t> bonds(SkAtomBondList(ra), SkAtomBondList(ra) + ra->bondCount);
  int32_t xb = SkGetSgroupXBondCount(s, g);
  for (int32_t k = 0; k < xb; ++k) {
    int32_t sb = SkGetSgroupEntryBond(s, g, k), inner = SkGetSgroupEntryAtom(s, g, k);
    if (Live(s, sb)) {
      const SkBond* b = SkRec<SkBond>(s, sb);
      // The stub is whichever end of the bond is not the inner atom. Both the stub bond and the
      // stub atom go, even when no bond of the residue atom is left to take the place.
      int32_t stub = b->atom1 == inner ? b->atom2 : b->atom1;
      DeleteObj(s, sb);
      if (Live(s, stub) && stub != inner) DeleteObj(s, stub);
    }
    int32_t rb = k < static_cast<int32_t>(bonds.size()) ? bonds[static_cast<size_t>(k)] : -1;
    if (!Live(s, rb) || s->items[rb].type != kObjBond || !Live(s, inner)) continue;
    SkBond* b = SkRec<SkBond>(s, rb);
    // This has to be read before the ends are replaced: once atom1 is changed from r to inner, the
    // same test would give inner as the neighbour.
    int32_t neighbour = b->atom1 == r ? b->atom2 : b->atom1;
    if (b->atom1 == r) b->atom1 = inner;
    if (b->atom2 == r) b->atom2 = inner;
    SkAddAtomBond(s, inner, rb, 1);
    SkSetSgroupEntryBond(s, g, k, rb);
    MarkObjChanged(s, rb);
    // When the layout is kept, the part beyond the bond moves by the distance from the old residue
    // atom to the inner atom. If the inner atom lies 150 to the right of the old position, the
    // neighbour's side also shifts 150 to the right, so the bond keeps its length and direction.
    if (GetKeepSequenceLayout() && !(s->items[rb].flags & kItemResidueMark)) {
      double p[3];
      SkGetAtomXYZ(s, inner, p);
      MovePartBeyondBond(s, neighbour, rb, p[0] - at[0], p[1] - at[1], p[2] - at[2]);
    }
  }
  bool renumber = false;
  // Groups that listed the residue atom now list its inner and member atoms instead; the search
  // before adding avoids duplicate entries. If several groups held the atom, the last in item
  // order ends up as the parent.
  for (int32_t owner : OwnersOf(s, r)) {
    int32_t n = SkGetSgroupEntryCount(s, g);
    for (int32_t k = 0; k < n; ++k) {
      int32_t a = SkGetSgroupEntryAtom(s, g, k);
      if (SkIsSgroupMemberEntry(s, g, k) || k < xb) {
        if (SkFindSgroupEntry(s, owner, a) < 0 && SkAddSgroupMemberAtom(s, owner, a) >= 0) renumber = true;
      }
    }
    SkSgroupItem(s, g)->parentSgroup = owner;
  }
  // Read before the atom is deleted, and applied to the group after compaction.
  int32_t font = GetObjFontIndex(s, r);
  DeleteObj(s, r);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && s->items[i].type == kObjSgroup) TouchSgroupIfEntriesPass(s, i, kItemChanged);
  CompactSketch(s, 1);
  (void)renumber;  // compaction renumbers the sketch
  // Compaction has made g stale. The selection was cleared everywhere and set on this group alone,
  // so the selected S-group is the one to return.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if ((s->items[i].flags & kItemSelected) && s->items[i].type == kObjSgroup) {
      SetObjFontIndex(s, i, font);
      return i;
    }
  return -1;
}

// Answers 0 only when no temporary flag is free; a null sketch counts as done.
int ExpandResidues(Sketch* s, uint32_t filter) {
  if (!s) return 1;
  uint32_t bit = AllocClearedTempFlag(s, 0);
  if (!bit) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsResidueAtom(s, i) || !SkPassesFilter(s->items[i].flags, filter)) continue;
    s->items[i].flags |= bit;
    // Leaving groups and their owner expand together. Picking one leaving group marks its owner
    // here, and the next loop then marks the owner's other leaving groups.
    if (IsLeavingGroup(s, i)) {
      int32_t owner = GetLeavingGroupOwner(s, i);
      if (IsResidueAtom(s, owner)) s->items[owner].flags |= bit;
    }
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & bit) || !HasResidueClass(s, i)) continue;
    int32_t n = GetResidueAttachCount(s, i);
    for (int32_t k = 0; k < n; ++k) {
      int32_t lg = GetAttachedLeavingGroup(s, i, k);
      if (IsResidueAtom(s, lg)) s->items[lg].flags |= bit;
    }
  }
  SaveSequenceLayout(s);
  // The search restarts from the first item each time because every expansion renumbers the
  // sketch. The flag is cleared before the attempt, so a residue that fails to expand is not tried
  // again.
  for (int32_t guard = 0; guard <= s->itemCount; ++guard) {
    int32_t r = -1;
    for (int32_t i = 0; i < s->itemCount && r < 0; ++i)
      if ((s->items[i].flags & bit) && s->items[i].type == kObjAtom && Live(s, i)) r = i;
    if (r < 0) break;
    s->items[r].flags &= ~bit;
    int32_t g = ExpandResidue(s, r);
    // The next expansion clears the whole selection, so finished groups carry the temporary flag
    // instead and are selected together at the end. The search for residues skips them, since it
    // accepts atoms only.
    if (g >= 0) s->items[g].flags = (s->items[g].flags | bit) & ~kItemSelected;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & bit) s->items[i].flags |= kItemSelected;
    s->items[i].flags &= ~bit;
  }
  FreeTempFlagBit(bit);
  UpdateChangedObjs(s);
  RestoreSequenceLayout(s);
  UpdateChangedObjs(s);
  return 1;
}

int ExpandSelectedResidues(Sketch* s) { return ExpandResidues(s, kItemSelected); }
