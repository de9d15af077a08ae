// Formal charges from bond orders.
#include "converter/formats/charge_from_bonds.h"

#include <cstddef>
#include <string>
#include <vector>

#include "converter/formats/conversion_driver.h"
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

// Per atom: the sum of its bond orders, its bond count and its last partner.
struct BondSums {
  std::vector<int> sum, count, partner;
};

BondSums SumBonds(int16_t slot) {
  int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  BondSums s;
  s.sum.assign(static_cast<std::size_t>(na) + 1, 0);
  s.count = s.partner = s.sum;
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->atom1 < 1 || b->atom1 > na || b->atom2 < 1 || b->atom2 > na) continue;
    int o = Order(b);
    for (int end : {static_cast<int>(b->atom1), static_cast<int>(b->atom2)}) {
      s.sum[end] += o;
      ++s.count[end];
      s.partner[end] = end == b->atom1 ? b->atom2 : b->atom1;
    }
  }
  return s;
}
}  // namespace

int ChargesFromBonds(int16_t slot) {
  int na = QvxAtomCount(slot);
  BondSums s = SumBonds(slot);
  const std::vector<int>& sum = s.sum;
  const std::vector<int>& count = s.count;
  const std::vector<int>& partner = s.partner;
  int charged = 0;
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (QvxGetCharge(a) != 0) continue;
    // Ammonium, oxonium and sulfonium (three single bonds; a sulfoxide's
    // S holds four bond orders).
    if ((a->atom_code == kCodeN && sum[i] == 4) || (a->atom_code == kCodeO && sum[i] == 3) ||
        (a->atom_code == kCodeS && sum[i] == 3 && count[i] == 3)) {
      QvxSetCharge(a, 1);
      ++charged;
    }
  }
  // An N+ of four bond orders balances one terminal O or S: a nitro group
  // or an N-oxide. Nitric acid written without its hydrogen has two such
  // oxygens, of which one is the hydroxyl; an N+ that already has its
  // anion takes none.
  std::vector<char> balanced(static_cast<std::size_t>(na) + 1, 0);
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->atom1 < 1 || b->atom1 > na || b->atom2 < 1 || b->atom2 > na) continue;
    if (QvxGetCharge(QvxAtom(slot, b->atom1)) < 0) balanced[b->atom2] = 1;
    if (QvxGetCharge(QvxAtom(slot, b->atom2)) < 0) balanced[b->atom1] = 1;
  }
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if ((a->atom_code != kCodeO && a->atom_code != kCodeS) || QvxGetCharge(a) != 0) continue;
    if (count[i] != 1 || sum[i] != 1) continue;
    // A hydroxyl (a label "HO", an "OH" group) is not an anion.
    if (a->hydrogens >> 4) continue;
    const int n = partner[i];
    const AtomRec* p = QvxAtom(slot, n);
    if (p->atom_code == kCodeN && QvxGetCharge(p) == 1 && sum[n] == 4 && !balanced[n]) {
      QvxSetCharge(a, -1);
      balanced[n] = 1;
      ++charged;
    }
  }
  return charged;
}

std::vector<int> UnsureCharges(int16_t slot) {
  int na = QvxAtomCount(slot);
  BondSums s = SumBonds(slot);
  bool hydrogens = false;
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    hydrogens |= a->atom_code == kCodeH;
    if (a->atom_code == kCodeC && s.sum[i] != (QvxGetCharge(a) ? 3 : 4)) return {};
  }
  std::vector<int> unsure;
  if (!hydrogens) return unsure;
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    if (QvxGetCharge(a) != 0 || s.sum[i] < 0) continue;
    // Hydrogens folded into the atom by its label fill its valence too.
    const int filled = s.sum[i] + (a->hydrogens >> 4);
    if ((a->atom_code == kCodeN && filled < 3) || (a->atom_code == kCodeO && filled < 2)) unsure.push_back(i);
  }
  return unsure;
}

void SettleCharges(int16_t slot) {
  ChargesFromBonds(slot);
  std::vector<int> unsure = UnsureCharges(slot);
  if (unsure.empty()) return;
  std::string atoms;
  for (size_t k = 0; k < unsure.size(); ++k) {
    if (k == 12) {
      atoms += ", ...";
      break;
    }
    char symbol[4] = {0};
    QvxElementSymbol(QvxAtom(slot, unsure[k]), symbol);
    atoms += (k ? ", " : "") + std::to_string(unsure[k]) + " (" + symbol + ")";
  }
  FyLogNote("        Charge unknown, read as 0: atom%s %s", unsure.size() > 1 ? "s" : "", atoms.c_str());
}

}  // namespace fyfmt
