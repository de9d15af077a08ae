/*
 * Tests whether one or both ends of a bond sit in an S-group with a class; each end is judged by
 * the S-group its own atom record names, not by enclosing ones.
 */
#include "sketch/residues/residue_bonds.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_record.h"

namespace {

// 1 when the atom's owning S-group has a class.
int InResidueClass(Sketch* s, int32_t atom) {
  // A bad index, another item type or a missing record counts as unclassed.
  if (!SkValidItem(s, atom) || s->items[atom].type != kObjAtom || !s->items[atom].rec) return 0;
  int32_t g = SkRec<SkAtom>(s, atom)->sgroupIndex;
  if (!SkValidItem(s, g) || s->items[g].type != kObjSgroup) return 0;
  return HasSgroupClass(s, g);
}

}  // namespace

int IsBondBetweenResidueAtoms(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  return b && InResidueClass(s, b->atom1) && InResidueClass(s, b->atom2) ? 1 : 0;
}

int IsBondAtResidueAtom(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  return b && (InResidueClass(s, b->atom1) || InResidueClass(s, b->atom2)) ? 1 : 0;
}
