/*
 * Walks the items of a sketch and rewrites display bits in the flags of its atom records. Matches
 * picks the items of one level, and both walks then call themselves on child sketches with mask 0,
 * so the caller's mask filters the starting level only.
 */
#include "pl/host/sketch_display.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"

namespace {

bool Matches(const Sketch* s, int32_t i, uint32_t mask) {
  if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted) != 0) return false;
  return mask == 0 || (s->items[i].flags & mask) != 0;
}

}  // namespace

void SetAtomNumberDisplayTree(Sketch* s, uint32_t mask, int32_t mode) {
  // The null test sits in the loop condition, so a recursive call for an item without a child
  // sketch simply does nothing.
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!Matches(s, i, mask)) continue;
    if (s->items[i].type == kObjAtom) {
      SkAtom* atom = SkRec<SkAtom>(s, i);
      if (mode == 1) {
        atom->flags |= kAtomShowNumber;
      } else if (mode != 2) {
        atom->flags &= ~kAtomShowNumber;
      }
      MarkObjChanged(s, i);
    }
    SetAtomNumberDisplayTree(GetObjChildSketch(s, i), 0, mode);
  }
}

void SetHydrogenDisplay(Sketch* s, uint32_t mask, int32_t mode) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!Matches(s, i, mask)) continue;
    if (s->items[i].type == kObjAtom) {
      SkAtom* atom = SkRec<SkAtom>(s, i);
      // The field holds two bits, so a mode of 5 is stored as 1. The test on the next line must
      // come after this, as it reads the new mode.
      SkAtomSetField(&atom->flags, kAtomShiftHShow, 3, static_cast<uint32_t>(mode) & 3);
      if (!ShowsImplicitHydrogens(atom)) SkAtomSetField(&atom->flags, kAtomShiftHPos, 0xF, 0);
    } else if (s->items[i].type == kObjMolGroup) {
      SetHydrogenDisplay(GetObjChildSketch(s, i), 0, mode);
    }
    MarkObjChanged(s, i);
  }
}
