// Small molecules drawn atom by atom for the stereo and matching tests:
// symbols with positions in sketch units (y down), bonds with type and
// stereo, and a few ready-made structures.
#pragma once

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <cmath>
#include <string>
#include <vector>

namespace drawn {

struct Atom {
  std::string symbol;
  int32_t x, y;
  int32_t charge = 0;
  int32_t msdif = 0;
};
struct Bond {
  int32_t a, b;
  int32_t type = 1;
  int32_t stereo = 0;  // 1 up, 6 down, 4 either, 3 either double bond
};

// The atoms are items 0 .. n-1 and the bonds follow them.
inline Sketch* Build(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds, bool chiralFlag = false) {
  Sketch* s = NewSketch(static_cast<int32_t>(atoms.size() + bonds.size() + 2));
  std::vector<int32_t> items;
  for (const Atom& a : atoms) {
    int32_t i = AddAtomObj(s, {a.x, a.y});
    SkAtom* r = AtomRec(s, i);
    r->element = SymbolToAtomicNumber(a.symbol.c_str());
    r->chg = static_cast<int8_t>(a.charge);
    r->msdif = static_cast<int8_t>(a.msdif);
    items.push_back(i);
  }
  for (const Bond& b : bonds)
    AddBondObj(s, b.type | (b.stereo << 4), items[static_cast<size_t>(b.a)], items[static_cast<size_t>(b.b)]);
  if (chiralFlag) AddChiralObj(s, 0, -480);
  return s;
}

// A regular ring of n atoms (radius 240) starting at angle 0, as atoms and
// ring bonds to append to a drawing; first is the index of its first atom.
inline void AddRing(std::vector<Atom>* atoms, std::vector<Bond>* bonds, const std::vector<std::string>& symbols,
                    const std::vector<int32_t>& types, int32_t cx = 0, int32_t cy = 0) {
  int32_t first = static_cast<int32_t>(atoms->size());
  size_t n = symbols.size();
  for (size_t k = 0; k < n; ++k)
    atoms->push_back({symbols[k], cx + static_cast<int32_t>(std::lround(240 * std::cos(6.283185307 * k / n))),
                      cy + static_cast<int32_t>(std::lround(240 * std::sin(6.283185307 * k / n)))});
  for (size_t k = 0; k < n; ++k)
    bonds->push_back({first + static_cast<int32_t>(k), first + static_cast<int32_t>((k + 1) % n), types[k]});
}

inline Sketch* Benzene(int32_t cx = 0) {
  std::vector<Atom> a;
  std::vector<Bond> b;
  AddRing(&a, &b, {"C", "C", "C", "C", "C", "C"}, {1, 2, 1, 2, 1, 2}, cx);
  return Build(a, b);
}

}  // namespace drawn
