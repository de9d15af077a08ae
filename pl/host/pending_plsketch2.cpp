#include "pl/host/pending_plsketch2.h"

#include "sketch/chem/records/atom.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"

namespace {

template <typename Change>
void ForEachAtomInTree(Sketch* s, Change change) {
  if (s == nullptr) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted) != 0) continue;
    if (s->items[i].type == kObjAtom) {
      change(SkRec<SkAtom>(s, i));
      MarkObjChanged(s, i);
    }
    ForEachAtomInTree(GetObjChildSketch(s, i), change);
  }
}

}  // namespace

// Stand-in until the drawing program's display commands land.
void SetAtomNumberDisplay(Sketch* sketch, int32_t, int32_t mode) {
  if (mode == 2) return;
  ForEachAtomInTree(sketch, [mode](SkAtom* r) {
    r->flags = mode == 1 ? (r->flags | kAtomShowNumber) : (r->flags & ~kAtomShowNumber);
  });
}

// Stand-in until the drawing program's display commands land.
void SetHydrogenDisplay(Sketch* sketch, int32_t, int32_t mode) {
  ForEachAtomInTree(sketch, [mode](SkAtom* r) {
    SkAtomSetField(&r->flags, kAtomShiftHShow, 3, static_cast<uint32_t>(mode) & 3);
  });
}
