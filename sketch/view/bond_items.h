// The records the bond renderer reads: a bond item, an atom item and the
// atom's integer point (null and the origin for anything else).
#pragma once

#include "platform/platform.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch.h"

inline SkBond* BondItemOf(Sketch* sketch, int32_t item) {
  return SkValidItem(sketch, item) && sketch->items[item].type == kObjBond ? SkRec<SkBond>(sketch, item) : nullptr;
}
inline SkAtom* AtomItemOf(Sketch* sketch, int32_t item) {
  return SkValidItem(sketch, item) && sketch->items[item].type == kObjAtom ? SkRec<SkAtom>(sketch, item) : nullptr;
}
inline POINT AtomDrawPoint(Sketch* sketch, int32_t atom) {
  SkAtom* a = AtomItemOf(sketch, atom);
  return a ? POINT{a->xInt, a->yInt} : POINT{0, 0};
}
