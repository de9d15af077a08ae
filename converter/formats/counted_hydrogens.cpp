/*
 * Makes explicit atoms of the hydrogens kept as a count in the upper four bits of an atom's
 * hydrogens field, but only in a slot that already has a hydrogen atom. CountedHydrogensAsAtoms
 * totals the counts and grows the slot before changing anything, then takes positions from
 * HydrogenPoints for one atom at a time. Slot coordinates are integers, 10000 to the Angstrom,
 * while the points are in Angstrom.
 */
#include "converter/formats/counted_hydrogens.h"

#include <cmath>

#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace fyfmt {

namespace {
bool IsHydrogen(const AtomRec* a) { return a->atom_code == kCodeH || a->atom_code == kCodeD || a->atom_code == kCodeT; }
}  // namespace

bool HasHydrogenAtom(int16_t slot) {
  for (int i = 1; i <= QvxAtomCount(slot); ++i) {
    if (IsHydrogen(QvxAtom(slot, i))) return true;
  }
  return false;
}

std::vector<std::array<double, 3>> HydrogenPoints(int16_t slot, int atom, int n) {
  const AtomRec* a = QvxAtom(slot, atom);
  double mx = 0, my = 0;
  int neighbours = 0;
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->atom1 != atom && b->atom2 != atom) continue;
    const AtomRec* o = QvxAtom(slot, b->atom1 == atom ? b->atom2 : b->atom1);
    mx += o->x - a->x;
    my += o->y - a->y;
    ++neighbours;
  }
  // Points opposite the sum of the neighbour offsets: a single neighbour on the right sends the
  // hydrogens left. With no neighbours, or offsets that cancel, the direction is +x.
  const double away = neighbours && (mx || my) ? std::atan2(-my, -mx) : 0.0;
  std::vector<std::array<double, 3>> out;
  for (int k = 0; k < n; ++k) {
    // Beside neighbours the step is 1 radian, centred, so three hydrogens lie at -1, 0 and +1; a
    // lone atom gets them evenly round the circle.
    const double spread = n > 1 ? (k - (n - 1) / 2.0) * (neighbours ? 1.0 : 2 * M_PI / n) : 0.0;
    const double t = away + spread;
    out.push_back({a->x / 10000.0 + std::cos(t), a->y / 10000.0 + std::sin(t), a->z / 10000.0});
  }
  return out;
}

bool CountedHydrogensAsAtoms(int16_t slot) {
  if (!HasHydrogenAtom(slot)) return true;
  const int n = QvxAtomCount(slot);
  int total = 0;
  for (int i = 1; i <= n; ++i) total += QvxAtom(slot, i)->hydrogens >> 4;
  if (total == 0) return true;
  if (!QvxMemGrow(slot, total, total)) return false;
  MolHeader* h = QvxHeader(slot);
  // n was taken before the growth, so the added hydrogens are not visited.
  for (int i = 1; i <= n; ++i) {
    const int count = QvxAtom(slot, i)->hydrogens >> 4;
    // Placed before any of them is added, so that the new hydrogens do not
    // turn the spread of the next ones.
    const auto points = HydrogenPoints(slot, i, count);
    // Drops the count and keeps the lower bits: 0x23, two hydrogens, becomes 0x03.
    QvxAtom(slot, i)->hydrogens &= 0x0F;
    for (const auto& p : points) {
      const int an = ++h->atom_count;
      AtomRec* hy = QvxAtom(slot, an);
      *hy = AtomRec{};
      hy->atom_code = kCodeH;
      // The valence lookup takes the record itself, so atom_code is set first.
      hy->hydrogens = static_cast<uint8_t>(QvxElementValence(hy) & 0x0F);
      hy->x = static_cast<int32_t>(std::lround(p[0] * 10000));
      hy->y = static_cast<int32_t>(std::lround(p[1] * 10000));
      hy->z = static_cast<int32_t>(std::lround(p[2] * 10000));
      BondRec* b = QvxBond(slot, ++h->bond_count);
      *b = BondRec{};
      b->atom1 = static_cast<uint16_t>(i);
      b->atom2 = static_cast<uint16_t>(an);
      b->bond_type = kBondSingle;
    }
  }
  return true;
}

}  // namespace fyfmt
