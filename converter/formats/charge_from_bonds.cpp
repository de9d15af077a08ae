// Formal charges from bond orders.
#include "converter/formats/charge_from_bonds.h"

#include <cstddef>
#include <vector>

#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace fyfmt {
namespace {
int Order(const BondRec* b) {
  switch (b->bond_type & 0x1F) {
    case kBondSingle:
    case kBondAromSingle: return 1;
    case kBondDouble:
    case kBondAromDouble: return 2;
    case kBondTriple: return 3;
    default: return -100;  // no plain order: the atom is left alone
  }
}
}  // namespace

int ChargesFromBonds(int16_t slot) {
  int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  std::vector<int> sum(static_cast<std::size_t>(na) + 1, 0), count(sum), partner(sum);
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->atom1 < 1 || b->atom1 > na || b->atom2 < 1 || b->atom2 > na) continue;
    int o = Order(b);
    for (int end : {static_cast<int>(b->atom1), static_cast<int>(b->atom2)}) {
      sum[end] += o;
      ++count[end];
      partner[end] = end == b->atom1 ? b->atom2 : b->atom1;
    }
  }
  int charged = 0;
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (QvxGetCharge(a) != 0) continue;
    if ((a->atom_code == kCodeN && sum[i] == 4) || (a->atom_code == kCodeO && sum[i] == 3)) {
      QvxSetCharge(a, 1);
      ++charged;
    }
  }
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if ((a->atom_code != kCodeO && a->atom_code != kCodeS) || QvxGetCharge(a) != 0) continue;
    if (count[i] != 1 || sum[i] != 1) continue;
    const AtomRec* p = QvxAtom(slot, partner[i]);
    if (p->atom_code == kCodeN && QvxGetCharge(p) == 1 && sum[partner[i]] == 4) {
      QvxSetCharge(a, -1);
      ++charged;
    }
  }
  return charged;
}

}  // namespace fyfmt
