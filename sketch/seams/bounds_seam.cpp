// Stand-in of the bond bounds: the box of the atom positions.
#include "sketch/seams/bounds_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch.h"

void CalcBondBounds(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || SkType(s, item) != kObjBond || !s->items[item].rec) return;
  auto* b = SkRec<SkBond>(s, item);
  if (!SkValidItem(s, b->atom1) || !SkValidItem(s, b->atom2) || SkType(s, b->atom1) != kObjAtom ||
      SkType(s, b->atom2) != kObjAtom)
    return;
  auto* a1 = SkRec<SkAtom>(s, b->atom1);
  auto* a2 = SkRec<SkAtom>(s, b->atom2);
  b->hdr.bounds = SkNormalRect({a1->xInt, a1->yInt, a2->xInt, a2->yInt});
}

void MarkAtomBondsForSideChange(Sketch*, int32_t) {}
