#include "converter/formats/written_aromaticity.h"

#include <cstddef>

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

}  // namespace

AromaticAsWritten::AromaticAsWritten(int16_t slot) : slot_(slot) {
  if (!QvxHeader(slot)) return;
  bool any = false;
  std::vector<char> saturated = SaturatedCarbons(slot, &any);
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
      aromatic = IsAromatic(b) && !saturated[b->atom1] && !saturated[b->atom2];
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
