// Hydrogen counts of an atom item.
#include "sketch/chem/records/atom_hydrogens.h"

#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"

// Counts an atom's hydrogens by walking its bonds for hydrogen neighbours, to which the total adds
// the implicit count.
int32_t SkCountHydrogenNeighbors(Sketch* s, int32_t i) {
  SkAtom* a = SkAtomItem(s, i);
  if (!a) return 0;
  int32_t n = 0;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    SkAtom* nb = SkAtomItem(s, SkGetAtomNeighbor(s, i, k));
    if (nb && nb->element == kElemHydrogen) ++n;
  }
  return n;
}

int32_t SkGetAtomTotalHydrogens(Sketch* s, int32_t i) {
  SkAtom* a = SkAtomItem(s, i);
  if (!a) return 0;
  int32_t implicit = GetImplicitHydrogens(a);
  int32_t neighbours = SkCountHydrogenNeighbors(s, i);
  // With two drawn hydrogens, an implicit count of 1 gives 3 and one of -1 gives 2.
  return implicit < 0 ? neighbours : implicit + neighbours;
}
