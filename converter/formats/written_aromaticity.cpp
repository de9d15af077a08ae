#include "converter/formats/written_aromaticity.h"

#include <cstddef>

#include "converter/formats/organic_valences.h"
#include "converter/perception/connections.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace fyfmt {
namespace {

using std::size_t;

constexpr uint16_t kAromatic = kBondAromSingle | kBondAromDouble;

bool IsAromatic(const BondRec* b) { return (b->bond_type & kAromatic) != 0; }

// Atoms that no aromatic ring can hold: a neutral carbon with neither a
// double bond (in the ring or out of it) nor a radical has no p orbital to
// give the ring.
std::vector<char> SaturatedCarbons(int16_t slot, bool* any_on_aromatic_bond) {
  const int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  std::vector<char> has_double(static_cast<size_t>(na) + 1, 0), on_aromatic(static_cast<size_t>(na) + 1, 0);
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    const BondRec* b = QvxBond(slot, i);
    for (int end : {static_cast<int>(b->atom1), static_cast<int>(b->atom2)}) {
      if (b->bond_type == kBondDouble || b->bond_type == kBondAromDouble) has_double[static_cast<size_t>(end)] = 1;
      if (IsAromatic(b)) on_aromatic[static_cast<size_t>(end)] = 1;
    }
  }
  std::vector<char> saturated(static_cast<size_t>(na) + 1, 0);
  *any_on_aromatic_bond = false;
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    if (a->atom_code != kCodeC || QvxGetCharge(a) != 0 || QvxGetRadical(a) != 0) continue;
    if (has_double[static_cast<size_t>(i)]) continue;
    saturated[static_cast<size_t>(i)] = 1;
    if (on_aromatic[static_cast<size_t>(i)]) *any_on_aromatic_bond = true;
  }
  return saturated;
}

// The bond orders at each atom in the Kekule form the aromatic types hint
// at (8 as 1, 16 as 2), and whether any of its bonds is aromatic.
struct KekuleBonds {
  int order_sum = 0;
  bool on_aromatic = false;
};

std::vector<KekuleBonds> BondsAtAtoms(int16_t slot) {
  const int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  std::vector<KekuleBonds> at(static_cast<size_t>(na) + 1);
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    const BondRec* b = QvxBond(slot, i);
    const uint16_t t = b->bond_type;
    const int order = t == kBondDouble || t == kBondAromDouble ? 2 : t == kBondTriple ? 3 : 1;
    for (int end : {static_cast<int>(b->atom1), static_cast<int>(b->atom2)}) {
      at[static_cast<size_t>(end)].order_sum += order;
      if (IsAromatic(b)) at[static_cast<size_t>(end)].on_aromatic = true;
    }
  }
  return at;
}

// Whether an atom other than carbon on an aromatic bond carries hydrogens
// (folded from atoms, or those its bonds leave free in their Kekule form)
// that an aromatic bond type cannot say where they stand.
bool Carrier(const AtomRec* a, const KekuleBonds& bonds) {
  if (!bonds.on_aromatic || a->atom_code == kCodeC || a->atom_code == 0) return false;
  if ((a->hydrogens >> 4) > 0) return true;
  char sym[4] = {0};
  QvxElementSymbol(a, sym);
  sym[3] = 0;
  const int* valences = OrganicValences(sym);
  if (!valences) return false;
  // Boron gains a hydrogen for a negative charge; the others follow the
  // charge (the N-H of a pyridinium ring); a radical takes one.
  const int charge = QvxGetCharge(a);
  int shift = a->atom_code == 0x8005 ? -charge : charge;
  const int radical = QvxGetRadical(a);
  shift -= radical == 2 ? 1 : radical ? 2 : 0;
  for (int k = 0; k < 4 && valences[k]; ++k) {
    if (valences[k] + shift >= bonds.order_sum) return valences[k] + shift - bonds.order_sum > 0;
  }
  return false;
}

}  // namespace

AromaticAsWritten::AromaticAsWritten(int16_t slot, RingHydrogens hydrogens) : slot_(slot) {
  if (!QvxHeader(slot)) return;
  bool any = false;
  // Atoms no ring written aromatic may hold.
  std::vector<char> outside = SaturatedCarbons(slot, &any);
  // An atom other than carbon holding a hydrogen on an aromatic bond keeps
  // its ring aromatic no more than a saturated carbon does.
  const std::vector<KekuleBonds> bonds_at = BondsAtAtoms(slot);
  for (int i = 1; hydrogens == RingHydrogens::kUnsaid && i <= QvxAtomCount(slot); ++i) {
    if (!Carrier(QvxAtom(slot, i), bonds_at[static_cast<size_t>(i)])) continue;
    outside[static_cast<size_t>(i)] = 1;
    any = true;
  }
  if (!any) return;
  const int nb = QvxBondCount(slot);
  // Bonds of the rings that stay aromatic.
  std::vector<char> kept(static_cast<size_t>(nb) + 1, 0);
  for (int r = 1; r <= QvxMaxRingNumber(slot); ++r) {
    int bonds[kLargestRing * 2] = {};
    const int n = QvxRingBonds(slot, r, bonds);
    if (n < 3 || n > kLargestRing) continue;
    bool aromatic = true;
    for (int k = 0; k < n && aromatic; ++k) {
      if (!bonds[k] || !QvxBondIsValid(slot, bonds[k])) {
        aromatic = false;
        break;
      }
      const BondRec* b = QvxBond(slot, bonds[k]);
      aromatic = IsAromatic(b) && !outside[b->atom1] && !outside[b->atom2];
    }
    if (!aromatic) continue;
    for (int k = 0; k < n; ++k) kept[static_cast<size_t>(bonds[k])] = 1;
  }
  bool demoted = false;
  for (int i = 1; i <= nb && !demoted; ++i) demoted = IsAromatic(QvxBond(slot, i)) && !kept[static_cast<size_t>(i)];
  if (!demoted) return;
  saved_.reserve(static_cast<size_t>(nb));
  for (int i = 1; i <= nb; ++i) {
    BondRec* b = QvxBond(slot, i);
    saved_.push_back(b->bond_type);
    if (!IsAromatic(b) || kept[static_cast<size_t>(i)]) continue;
    b->bond_type = (b->bond_type & kBondAromDouble) ? kBondDouble : kBondSingle;
  }
  QvxBuildNeighbours(slot);
}

AromaticAsWritten::~AromaticAsWritten() {
  if (saved_.empty() || !QvxHeader(slot_)) return;
  const int nb = QvxBondCount(slot_);
  // A writer may add bonds (hydrogens written as atoms); those it added keep
  // their types.
  for (size_t i = 0; i < saved_.size() && static_cast<int>(i) < nb; ++i)
    QvxBond(slot_, static_cast<int>(i) + 1)->bond_type = saved_[i];
  QvxBuildNeighbours(slot_);
}

}  // namespace fyfmt
