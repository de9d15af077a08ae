// Molecule records for tests, built through the readers' record builder
// from elements and bonds, in the library's own work areas.
#pragma once

#include "reaction/rxtype32/readers/molecule_builder.h"
#include "reaction/rxtype32/work_areas.h"

#include <cstring>
#include <memory>
#include <vector>

namespace rxfix {

struct RecordBond {
  int a, b, order;
};

struct MoleculeDesc {
  std::vector<int> elements;
  std::vector<RecordBond> bonds;
  std::vector<int> charges = {};
};

// Fills `mol` (a record of the work areas); returns fillMolecule's result.
inline int buildRecord(RxMolRecord* mol, const MoleculeDesc& desc) {
  auto w = std::make_unique<rxtype::MolWork>();
  std::memset(w.get(), 0, sizeof *w);
  int n = static_cast<int>(desc.elements.size());
  for (int a = 1; a <= n; ++a) {
    w->element[a] = static_cast<int16_t>(desc.elements[static_cast<size_t>(a - 1)]);
    if (!desc.charges.empty()) w->charge[a] = static_cast<int16_t>(desc.charges[static_cast<size_t>(a - 1)]);
    w->x[a] = static_cast<float>(a);
  }
  int b = 0;
  for (const RecordBond& bond : desc.bonds) {
    ++b;
    w->bondA[b] = static_cast<int16_t>(bond.a);
    w->bondB[b] = static_cast<int16_t>(bond.b);
    w->bondOrder[b] = static_cast<int16_t>(bond.order);
  }
  rxtype::clearMolecule(mol);
  return rxtype::fillMolecule(mol, n, b, *w);
}

// The same molecule with atom a renamed perm[a - 1].
inline MoleculeDesc renumbered(const MoleculeDesc& desc, const std::vector<int>& perm) {
  MoleculeDesc out = desc;
  for (size_t i = 0; i < desc.elements.size(); ++i) {
    out.elements[static_cast<size_t>(perm[i] - 1)] = desc.elements[i];
    if (!desc.charges.empty()) out.charges[static_cast<size_t>(perm[i] - 1)] = desc.charges[i];
  }
  for (RecordBond& b : out.bonds) {
    b.a = perm[static_cast<size_t>(b.a - 1)];
    b.b = perm[static_cast<size_t>(b.b - 1)];
  }
  return out;
}

// Flags atoms and both rows of the bonds between flagged pairs given.
inline void flagCentre(const RxMolRecord* mol, unsigned char* flags, const std::vector<int>& atoms,
                       const std::vector<std::pair<int, int>>& bonds) {
  std::memset(flags, 0, 900);
  for (int a : atoms) flags[a] = 1;
  for (int r = 1; r <= mol->nbonds; ++r)
    for (const auto& b : bonds)
      if ((mol->blist[0][r] == b.first && mol->blist[1][r] == b.second) ||
          (mol->blist[0][r] == b.second && mol->blist[1][r] == b.first))
        flags[300 + r] = 1;
}

}  // namespace rxfix
