#include "sketch/residues/residue_links.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/view/object_bounds.h"

namespace {

bool Live(Sketch* s, int32_t i) { return s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

// Every level of the tree, the root first; a child sketch is reached
// through whichever container holds it.
template <typename Op>
void ForEachTreeLevel(Sketch* s, const Op& op, int depth = 0) {
  // Containers nest a handful of levels; a damaged tree that loops back
  // on itself must not recurse without end.
  if (!s || depth > 64) return;
  op(s);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i))
      if (Sketch* c = GetObjChildSketch(s, i)) ForEachTreeLevel(c, op, depth + 1);
}

void FixLevel(Sketch* s) {
  bool sgroups = false, residues = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjSgroup) sgroups = true;
    if (IsResidueAtom(s, i)) residues = true;
  }
  if (!sgroups && !residues) return;
  // Numbers are derived data: a bond that stopped being a crosslink must
  // not keep the number it had.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjBond) SkRec<SkBond>(s, i)->crosslinkNumber = 0;
    if (s->items[i].type == kObjAtom) SkRec<SkAtom>(s, i)->flags &= ~kAtomSeqNumbers;
  }
  FixSgroupLinks(s, 0, sgroups ? 1 : 0, residues ? 1 : 0);
}

bool HoldsResidueAtom(Sketch* s) {
  bool found = false;
  ForEachTreeLevel(s, [&found](Sketch* level) {
    for (int32_t i = 0; i < level->itemCount && !found; ++i) found = Live(level, i) && IsResidueAtom(level, i);
  });
  return found;
}

int g_numberingPaused = 0;

}  // namespace

ResidueLinkNumberingPause::ResidueLinkNumberingPause() { ++g_numberingPaused; }
ResidueLinkNumberingPause::~ResidueLinkNumberingPause() { --g_numberingPaused; }

int IsResidueLinkBond(Sketch* s, int32_t bond, int32_t mode) {
  if (g_numberingPaused > 0) return 0;
  if (mode == 1) return IsResidueToResidueBond(s, bond);
  if (mode == 0) return IsCrosslinkBond(s, bond, 0);
  return 0;
}

void FixResidueLinks(Sketch* s) { ForEachTreeLevel(s, FixLevel); }

void RelayoutResidues(Sketch* s) {
  if (!s || !HoldsResidueAtom(s)) return;
  uint32_t bit = AllocClearedTempFlag(s, 1);
  if (!bit) return;
  ForEachTreeLevel(s, [bit](Sketch* level) {
    for (int32_t i = 0; i < level->itemCount; ++i) {
      if (!Live(level, i)) continue;
      bool residueGroup = level->items[i].type == kObjSgroup && HasSgroupClass(level, i);
      if (IsResidueAtom(level, i) || residueGroup) level->items[i].flags |= bit;
    }
  });
  CalcMarkedBounds(s, bit);
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~bit & 0xFFFFFFFFu), 1);
  FreeTempFlagBit(bit);
}
