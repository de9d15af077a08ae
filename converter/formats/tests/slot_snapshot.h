// A comparable summary of slot 1: what a round trip through a format must
// keep, each list sorted so that the atom order does not matter.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "converter/store/element_table.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"

struct Snapshot {
  std::vector<std::string> atoms;  // element and charge per atom
  std::vector<std::string> bonds;  // elements, type and stereo per bond
  std::vector<int> graphics;       // kind and subtype per object
  std::vector<std::string> labels; // of the atoms other than carbon
};

inline Snapshot Take() {
  Snapshot s;
  // Labels are left out: the writer labels carbons by their hydrogens
  // ("CH3"), which read back as alias labels of the same carbon.
  auto atom = [](int i) {
    const AtomRec* a = QvxAtom(1, i);
    return std::to_string(a->atom_code) + "/" + std::to_string(QvxGetCharge(a));
  };
  for (int i = 1; i <= QvxAtomCount(1); ++i) {
    s.atoms.push_back(atom(i));
    if (QvxAtom(1, i)->atom_code != kCodeC) s.labels.push_back(QvxAtom(1, i)->label);
  }
  for (int i = 1; i <= QvxBondCount(1); ++i) {
    const BondRec* r = QvxBond(1, i);
    std::string e1 = atom(r->atom1), e2 = atom(r->atom2);
    if (e2 < e1) std::swap(e1, e2);
    s.bonds.push_back(e1 + "-" + e2 + ":" + std::to_string(r->bond_type) + "/" + std::to_string(r->bond_stereo));
  }
  for (int n = 1; n <= QvxGraphicCount(1); ++n) s.graphics.push_back(QvxGraphic(1, n)[0] * 256 + QvxGraphic(1, n)[1]);
  std::sort(s.atoms.begin(), s.atoms.end());
  std::sort(s.bonds.begin(), s.bonds.end());
  std::sort(s.labels.begin(), s.labels.end());
  return s;
}
