// Leaving groups following their residue's selection, stub bonds and
// level-wide tests.
#include "sketch/residues/residue_selection.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ops.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_state.h"

namespace {

constexpr int32_t kCarbon = 6;

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// ToggleSelection flips the state, so it is called only when the present state differs; repeated
// calls with the same value change nothing.
void SetSelected(Sketch* s, int32_t i, int selected) {
  if (!Live(s, i)) return;
  bool is = (s->items[i].flags & kItemSelected) != 0;
  if (is != (selected != 0)) ToggleSelection(s, i);
}

}  // namespace

// A leaving group gets the bits only when every one of its bonds is live and passes the filter.
// One without bonds is left alone, as there is nothing for it to follow.
void ExtendSelectionToLeavingGroups(Sketch* s, uint32_t filter, uint32_t bits) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i) || !IsResidueAtom(s, i) || !IsLeavingGroup(s, i) || (s->items[i].flags & bits) == bits) continue;
    SkAtom* a = SkAtomItem(s, i);
    const int32_t* bonds = SkAtomBondList(a);
    bool all = a->bondCount > 0;
    for (int32_t k = 0; k < a->bondCount && all; ++k)
      all = Live(s, bonds[k]) && PassesFlagFilter(s->items[bonds[k]].flags, filter);
    if (all) s->items[i].flags |= bits;
  }
}

// The filter both picks the bonds and names the bits that are taken off the stubs.
void ClearStubBondFlag(Sketch* s, uint32_t filter) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjBond || !PassesFlagFilter(s->items[i].flags, filter)) continue;
    if (SkBondIsStub(SkRec<SkBond>(s, i))) s->items[i].flags &= ~filter;
  }
}

void SyncCapSelection(Sketch* s, int32_t r, int selected) {
  // Class 0 is no residue and class 1 is itself a leaving group, so neither has caps to bring
  // along.
  if (!Live(s, r) || GetSgroupClass(s, r) <= 1) return;
  for (int32_t k = 0, n = GetResidueAttachCount(s, r); k < n; ++k) {
    int32_t cap = GetAttachedLeavingGroup(s, r, k);
    if (cap < 0) continue;
    SetSelected(s, cap, selected);
    // The bond to the cap changes with it, so the two do not end up in different states.
    SetSelected(s, GetResidueAttachBond(s, r, k), selected);
  }
}

void SelectCapsOfSelectedResidues(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (!(s->items[i].flags & kItemSelected)) {
      // Only unselected items are searched for selected residues inside them; the contents of a
      // selected item are not visited. An item without a child sketch ends the descent through the
      // null test in the loop.
      SelectCapsOfSelectedResidues(GetObjChildSketch(s, i));
    } else if (IsResidueAtom(s, i) && !IsLeavingGroup(s, i)) {
      SyncCapSelection(s, i, 1);
    }
  }
}

void ResetAtomToCarbon(Sketch* s, int32_t atom) {
  if (!Live(s, atom) || s->items[atom].type != kObjAtom) return;
  // The resources are released while the element still has its old value, and the change is marked
  // only once the atom is a carbon.
  FreeObjResources(s, atom);
  SkAtomItem(s, atom)->element = kCarbon;
  MarkObjChanged(s, atom);
}

// Deleted and empty slots do not count, so a sketch without live items gives 1, while a null
// sketch gives 0.
int AllItemsSelected(Sketch* s) {
  if (!s) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && !(s->items[i].flags & kItemSelected)) return 0;
  return 1;
}

// Gives the lowest such slot, or -1 for none or a null sketch. The range test needs the 3D feature
// types to stay numbered together between the two limits.
int32_t First3DFeatureSlot(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i) && s->items[i].type >= kObjFirst3D && s->items[i].type <= kObjLast3D) return i;
  return -1;
}
