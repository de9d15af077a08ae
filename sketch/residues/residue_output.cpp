// Residues around molfile output and input.
#include "sketch/residues/residue_output.h"

#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_ops.h"
#include "sketch/molfile/mul_sgroups.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"

namespace {

int g_suppress = 0;

bool IsSuperatom(Sketch* s, int32_t i) {
  return s->items[i].rec && !(s->items[i].flags & kItemDeleted) && s->items[i].type == kObjSgroup &&
         SkGetSgroupType(s, i) == kSgroupSuperatom;
}

bool InsideMultipleGroup(Sketch* s, int32_t g) {
  for (int32_t p = SkSgroupItem(s, g)->parentSgroup, guard = 0; SkSgroupItem(s, p) && guard < s->itemCount;
       p = SkSgroupItem(s, p)->parentSgroup, ++guard)
    if (SkGetSgroupType(s, p) == kSgroupMultiple) return true;
  return false;
}

}  // namespace

void SetSuppressRecontraction(int on) { g_suppress = on ? 1 : 0; }

void ExpandResiduesForOutput(Sketch* s) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsSuperatom(s, i)) SkSetSgroupExpanded(s, i, 1);
  uint32_t kept = AllocClearedTempFlag(s, 0);
  if (!kept) return;
  SetKeepSequenceLayout(0);
  // Expansion renumbers the level: scan again after each residue. A
  // residue atom without a fragment stays an atom.
  for (;;) {
    int32_t r = -1;
    for (int32_t i = 0; i < s->itemCount && r < 0; ++i)
      if (IsResidueAtom(s, i) && !(s->items[i].flags & (kItemDeleted | kept))) r = i;
    if (r < 0) break;
    int32_t g = ExpandResidue(s, r);
    if (g < 0) {
      s->items[r].flags |= kept;
      continue;
    }
    SkSetSgroupExpanded(s, g, 0);
    s->items[g].flags &= ~kItemSelected;
  }
  SetKeepSequenceLayout(1);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kept;
  FreeTempFlagBit(kept);
}

void ContractUnexpandedSuperatoms(Sketch* s) {
  if (!s || g_suppress) return;
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  // The expanded flags stay as the file gave them: a later re-contraction
  // (after a search) then leaves the superatoms the file drew out alone. A
  // superatom inside a multiple group stays drawn out: the group's copies
  // are made and taken back atom by atom.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsSuperatom(s, i) && !SkIsSgroupExpanded(s, i) && !InsideMultipleGroup(s, i))
      s->items[i].flags |= kItemSelected;
  SetKeepSequenceLayout(0);
  ContractResidues(s, kItemSelected);
  SetKeepSequenceLayout(1);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
}
