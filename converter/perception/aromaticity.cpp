// Aromaticity: five- and six-membered rings that pass a score test get
// Kekule-hinted aromatic bond types (16 where a double bond stood, 8 for
// the others); the scan restarts after each success so that fused rings
// that depend on a neighbour are found too.
#include <initializer_list>

#include "converter/perception/connections.h"
#include "converter/store/mol_store.h"

namespace {
bool HasSaturatedAtom(int16_t slot, const int* bonds, int n) {
  for (int k = 0; k < n; ++k) {
    if (!bonds[k] || !QvxBondIsValid(slot, bonds[k])) continue;
    const BondRec* b = QvxBond(slot, bonds[k]);
    for (int atom : {static_cast<int>(b->atom1), static_cast<int>(b->atom2)}) {
      if (QvxAtom(slot, atom)->ring_flags & 0x10) continue;
      if (QvxAtomBondTypes(slot, atom) == kBondSingle) return true;
    }
  }
  return false;
}
}  // namespace

int QvxRingIsAromatic(int16_t slot, int ring) {
  int bonds[kLargestRing * 2];
  int n = QvxRingBonds(slot, ring, bonds);
  if (n < 5 || n > kLargestRing) return 0;
  int a = 0, s = 0, d = 0;
  for (int k = 0; k < n; ++k) {
    if (!bonds[k]) continue;
    BondRec* b = QvxBond(slot, bonds[k]);
    AtomRec* a1 = QvxAtom(slot, b->atom1);
    AtomRec* a2 = QvxAtom(slot, b->atom2);
    bool both = a1 && a2 && (a1->ring_flags & 0x10) && (a2->ring_flags & 0x10);
    if ((b->bond_type & (kBondAromSingle | kBondAromDouble)) || both) ++a;
    if (b->bond_type & kBondSingle) ++s;
    if (b->bond_type & kBondDouble) ++d;
  }
  if (a >= n - 1) return 1;
  // A six-ring with a saturated atom (only single bonds, not aromatic) is
  // no aromatic ring, whatever its neighbours: the bridge of
  // 9,10-dihydrophenanthrene would otherwise get a double bond.
  if (n == 6 && HasSaturatedAtom(slot, bonds, n)) return 0;
  int score = 3 * a + 2 * s + 4 * d;
  if (n == 6) return score > 16 && score <= 20;
  if (n == 5) return score > 13 && score <= 15;
  return 0;
}

namespace {
bool HasDoubleLike(int16_t slot, int atom) {
  return (QvxAtomBondTypes(slot, atom) & (kBondDouble | kBondAromDouble)) != 0;
}
}  // namespace

int QvxPerceiveAromatic(int16_t slot) {
  int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) QvxAtom(slot, i)->ring_flags &= static_cast<uint8_t>(~0x10);
  int max_ring = QvxMaxRingNumber(slot);
  bool done[kMaxRingNumber + 1] = {};
  for (bool found = true; found;) {
    found = false;
    for (int r = 1; r <= max_ring && !found; ++r) {
      if (done[r]) continue;
      int bonds[kLargestRing * 2];
      int n = QvxRingBonds(slot, r, bonds);
      if (n != 5 && n != 6) continue;
      bool complete = true;
      int last = 0;
      for (int k = 0; k < n; ++k) {
        if (!bonds[k] || !QvxBondIsValid(slot, bonds[k])) {
          complete = false;
          continue;
        }
        if (QvxBond(slot, bonds[k])->bond_type & (kBondDouble | kBondTriple)) last = k;
      }
      if (!complete || !QvxRingIsAromatic(slot, r)) continue;
      for (int i = 0; i < n; ++i) {
        BondRec* b = QvxBond(slot, bonds[(last + i) % n]);
        if (b->bond_type == kBondDouble) b->bond_type = kBondAromDouble;
        if (b->bond_type == kBondSingle) b->bond_type = kBondAromSingle;
        QvxAtom(slot, b->atom1)->ring_flags |= 0x10;
        QvxAtom(slot, b->atom2)->ring_flags |= 0x10;
      }
      for (int i = 0; i < n; ++i) {
        BondRec* b = QvxBond(slot, bonds[(last + i) % n]);
        if (b->bond_type == kBondAromSingle && !HasDoubleLike(slot, b->atom1) &&
            !HasDoubleLike(slot, b->atom2)) {
          b->bond_type = kBondAromDouble;
        }
      }
      done[r] = true;
      found = true;
    }
  }
  return 1;
}
