// Short readers of the record fields that perception and matching look at
// again and again: the perceived ring and aromatic states and the query
// topology of a bond, the component role of an atom, and the atom and bond
// records of a sketch whose items are in connection-table order.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/sketch.h"

#include <cstdint>

inline int32_t BondRingState(const SkBond* b) { return static_cast<int32_t>((b->typeWord >> kBondShiftRingState) & 3); }
inline int32_t BondAromState(const SkBond* b) { return static_cast<int32_t>((b->typeWord >> kBondShiftAromState) & 3); }
inline int32_t BondQueryTopology(const SkBond* b) {
  return static_cast<int32_t>((b->typeWord >> kBondShiftQueryTopology) & 7);
}
inline int32_t AtomComponentRole(const SkAtom* a) { return static_cast<int32_t>((a->displayInfo >> 20) & 0xFF); }

// The record of a live atom or bond item; null otherwise.
inline SkAtom* LiveAtom(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjAtom || !s->items[i].rec ||
      (s->items[i].flags & kItemDeleted))
    return nullptr;
  return SkRec<SkAtom>(s, i);
}
inline SkBond* LiveBond(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjBond || !s->items[i].rec ||
      (s->items[i].flags & kItemDeleted))
    return nullptr;
  return SkRec<SkBond>(s, i);
}
// The atom across a bond from atom, -1 when the bond does not hold it.
inline int32_t BondOtherAtom(const SkBond* b, int32_t atom) {
  if (b->atom1 == atom) return b->atom2;
  if (b->atom2 == atom) return b->atom1;
  return -1;
}
// The number of bonds in an atom's list that can be read.
inline int32_t AtomBondTotal(const SkAtom* a) {
  int32_t n = a->bondCount;
  return n < SkAtomBondCapacity(a) ? n : SkAtomBondCapacity(a);
}
// The hydrogen entries of an atom list.
inline int32_t AtomListHydrogens(const SkAtom* a) {
  int32_t h = 0;
  for (int32_t k = 1; k <= SkGetAtomRecListCount(a); ++k)
    if (SkGetAtomRecListElement(a, k) == kElemHydrogen) ++h;
  return h;
}
