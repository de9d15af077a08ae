// Builds small molecules in a slot for the perception tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "converter/store/mol_store.h"

// Turns a list of atom codes and a list of bonds into a filled molecule slot, so that a test can
// give a structure in a few numbers. Ring makes a bond list, BuildMol writes it to the slot, and
// SetXY places atoms that BuildMol has made. Atoms count from 1, and bond ends are stored as
// given, even when no such atom exists.
struct TestBond {
  int a, b, type;
  int stereo = 0;
};

inline void BuildMol(int16_t slot, const std::vector<uint16_t>& codes, const std::vector<TestBond>& bonds,
                     int extra = 0) {
  QvxMem(slot, 1, static_cast<int32_t>(codes.size()) + extra, static_cast<int32_t>(bonds.size()) + extra);
  MolHeader* h = QvxHeader(slot);
  for (size_t i = 0; i < codes.size(); ++i) {
    AtomRec* a = QvxAtom(slot, ++h->atom_count);
    a->atom_code = codes[i];
    a->atom_key = static_cast<uint16_t>(i + 1);
  }
  for (const TestBond& t : bonds) {
    BondRec* b = QvxBond(slot, ++h->bond_count);
    b->atom1 = static_cast<uint16_t>(t.a);
    b->atom2 = static_cast<uint16_t>(t.b);
    b->bond_type = static_cast<uint16_t>(t.type);
    b->bond_stereo = static_cast<uint16_t>(t.stereo);
  }
}

// A ring of n carbons with the given bond types, atoms 1..n.
inline std::vector<TestBond> Ring(int first, int n, std::initializer_list<int> types) {
  std::vector<TestBond> bonds;
  std::vector<int> t(types);
  for (int i = 0; i < n; ++i) {
    int a = first + i, b = first + (i + 1) % n;
    // The types repeat around the ring: {2, 1} with n = 6 gives 2, 1, 2, 1, 2, 1.
    bonds.push_back({a, b, t.empty() ? 1 : t[i % t.size()]});
  }
  return bonds;
}

inline void SetXY(int16_t slot, int atom, int32_t x, int32_t y) {
  QvxAtom(slot, atom)->x = x;
  QvxAtom(slot, atom)->y = y;
}
