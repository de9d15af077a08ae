// The field widths of the compact stream that the packer and the unpacker
// share.
#pragma once

#include "sketch/chem/perception/compact_molecule.h"

#include <cstdint>

namespace compact {

extern CompactCodingStatus g_status;

// The largest element code the stream carries (the lone pair).
constexpr int32_t kLastSpecialKind = 276;
constexpr int32_t kMaxIndexWidth = 13;
// Reaction component numbers 0..49 take part in the regrouping.
constexpr int32_t kMaxComponents = 50;

// The index width for n = max(atoms, bonds + chiral items) + 1: the
// smallest k of 1..13 with 2^k > n; 0 when there is none.
inline int32_t IndexWidth(int32_t n) {
  for (int32_t k = 1; k <= kMaxIndexWidth; ++k)
    if ((int32_t{1} << k) > n) return k;
  return 0;
}

struct Field {
  // The value width of an atom extra record (lists excepted); 0 for kinds
  // that carry nothing.
  static int32_t AtomExtraWidth(int32_t kind) {
    switch (kind) {
      case 1: case 6: return 4;
      case 2: return 12;
      case 7: return 2;
      default: return 0;
    }
  }
  static int32_t BondExtraWidth(int32_t kind) {
    switch (kind) {
      case 1: case 2: return 4;
      case 3: return 8;
      default: return 0;
    }
  }
};

// After unpacking a reaction: one molecule group per component, role 1
// (reactants) before role 2 (products), each in number order, chained as a
// reaction scheme and numbered; roleOf[n] is the role of component n (0
// when no atom has it). The reactant and product counts are set. With the
// sketch's chiral flag every group gets a chiral-flag item of its own;
// without it the chiral flags read from the stream join the group of their
// component. False when memory ran out.
bool RegroupReactionComponents(Sketch* sketch, const int32_t (&roleOf)[kMaxComponents]);
// A chiral molecule that is no reaction: one selected, empty molecule
// group that every atom and one new chiral-flag item name.
bool GroupChiralMolecule(Sketch* sketch);

}  // namespace compact
