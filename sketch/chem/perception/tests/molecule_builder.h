// Molecules drawn for the formula and coding tests: atoms by element
// number, bonds as (first, second, type) over those atoms.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"

#include <array>
#include <vector>

struct BondSpec {
  int32_t a1, a2, type;
};

// The atoms' item indices; atoms lie 240 units apart on a zigzag.
inline std::vector<int32_t> BuildMolecule(Sketch* s, const std::vector<int32_t>& elements,
                                          const std::vector<BondSpec>& bonds, int32_t x0 = 0) {
  std::vector<int32_t> atoms;
  for (size_t i = 0; i < elements.size(); ++i) {
    int32_t a = AddAtomObj(s, {x0 + 240 * static_cast<int32_t>(i), (i % 2) ? 140 : 0});
    SkRec<SkAtom>(s, a)->element = elements[i];
    atoms.push_back(a);
  }
  for (const BondSpec& b : bonds)
    AddBondObj(s, b.type, atoms[static_cast<size_t>(b.a1)], atoms[static_cast<size_t>(b.a2)]);
  return atoms;
}

// Benzene (or pyridine when the first atom is nitrogen) with alternating
// single and double bonds.
inline std::vector<int32_t> BuildSixRing(Sketch* s, int32_t first = 6, int32_t x0 = 0) {
  return BuildMolecule(s, {first, 6, 6, 6, 6, 6},
                       {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 0, 2}}, x0);
}
