// Aromaticity: five- and six-membered rings that pass a score test get
// Kekule-hinted aromatic bond types (16 where a double bond stood, 8 for
// the others); the scan restarts after each success so that fused rings
// that depend on a neighbour are found too.
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "converter/perception/connections.h"
#include "converter/store/element_table.h"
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

constexpr int kAromatic = kBondAromSingle | kBondAromDouble;

// Whether an aromatic atom has room for one double bond in its ring: its
// valence (moved by its charge as for shown hydrogens) less its bonds, each
// aromatic bond counted once, and its hydrogens. Thiophene's S, furan's O
// and an N carrying a substituent have none; pyridine's N and ring carbons
// have.
bool WantsDouble(int16_t slot, int atom, const std::vector<std::vector<int>>& bonds_at) {
  AtomRec* a = QvxAtom(slot, atom);
  int valence = QvxElementValence(a);
  if (valence < 1) return false;
  int charge = QvxGetCharge(a);
  valence += QvxElementSignedValence(a) < 0 ? -charge : charge;
  int used = a->hydrogens >> 4;
  for (int bond : bonds_at[atom]) {
    uint16_t t = QvxBond(slot, bond)->bond_type;
    if (t & kAromatic) used += 1;
    else if (t & kBondTriple) used += 3;
    else if (t & kBondDouble) used += 2;
    else used += 1;
  }
  return valence - used >= 1;
}

// Places one double position (16) at every atom of `atoms` over the
// aromatic bonds among them, each atom taking exactly one; false when no
// such placement exists within the step budget.
bool PlaceDoubles(int16_t slot, const std::vector<int>& atoms, const std::vector<std::vector<int>>& bonds_at,
                  std::vector<char>& taken, long& budget) {
  int next = 0;
  for (int atom : atoms) {
    if (!taken[atom]) {
      next = atom;
      break;
    }
  }
  if (!next) return true;
  if (--budget < 0) return false;
  taken[next] = 1;
  for (int bond : bonds_at[next]) {
    BondRec* b = QvxBond(slot, bond);
    if (!(b->bond_type & kAromatic)) continue;
    int other = b->atom1 == next ? b->atom2 : b->atom1;
    if (other == next || taken[other] != 0) continue;
    bool wanted = false;
    for (int atom : atoms) wanted |= atom == other;
    if (!wanted) continue;
    taken[other] = 1;
    b->bond_type = kBondAromDouble;
    if (PlaceDoubles(slot, atoms, bonds_at, taken, budget)) return true;
    b->bond_type = kBondAromSingle;
    taken[other] = 0;
  }
  taken[next] = 0;
  return false;
}

// The walk above sets the double positions ring by ring, first come first
// served. On rings read with aromatic bonds only (no Kekule pattern) that
// can put a double position on thiophene's S or furan's O, and leave a
// carbon without one. Each aromatic system where some atom has a double
// position it has no room for, or lacks one it needs, gets its positions
// placed anew so that exactly the atoms with room take one each; a system
// where no such placement exists keeps what the walk gave.
void SettleDoublePositions(int16_t slot) {
  const int na = QvxAtomCount(slot);
  const int nb = QvxBondCount(slot);
  std::vector<std::vector<int>> bonds_at(na + 1);
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    BondRec* b = QvxBond(slot, i);
    if (b->atom1 < 1 || b->atom1 > na || b->atom2 < 1 || b->atom2 > na) continue;
    bonds_at[b->atom1].push_back(i);
    if (b->atom2 != b->atom1) bonds_at[b->atom2].push_back(i);
  }
  std::vector<int> system(na + 1, 0);
  int systems = 0;
  for (int start = 1; start <= na; ++start) {
    if (system[start] || !(QvxAtom(slot, start)->ring_flags & 0x10)) continue;
    ++systems;
    std::vector<int> members{start};
    system[start] = systems;
    for (std::size_t k = 0; k < members.size(); ++k) {
      for (int bond : bonds_at[members[k]]) {
        BondRec* b = QvxBond(slot, bond);
        if (!(b->bond_type & kAromatic)) continue;
        int other = b->atom1 == members[k] ? b->atom2 : b->atom1;
        if (system[other] || !(QvxAtom(slot, other)->ring_flags & 0x10)) continue;
        system[other] = systems;
        members.push_back(other);
      }
    }
    bool settled = true;
    std::vector<int> wanting;
    for (int atom : members) {
      int doubles = 0;
      for (int bond : bonds_at[atom]) doubles += QvxBond(slot, bond)->bond_type == kBondAromDouble;
      // A double bond out of the system (a ring C=O) fills the atom's room.
      bool wants = WantsDouble(slot, atom, bonds_at);
      if (wants) wanting.push_back(atom);
      if (doubles != (wants ? 1 : 0)) settled = false;
    }
    if (settled) continue;
    std::vector<std::pair<int, uint16_t>> before;
    for (int atom : members) {
      for (int bond : bonds_at[atom]) {
        BondRec* b = QvxBond(slot, bond);
        if (!(b->bond_type & kAromatic)) continue;
        before.emplace_back(bond, b->bond_type);
        b->bond_type = kBondAromSingle;
      }
    }
    std::vector<char> taken(na + 1, 0);
    long budget = 100000;
    if (wanting.size() % 2 != 0 || !PlaceDoubles(slot, wanting, bonds_at, taken, budget)) {
      // Each bond was listed from both ends; the first listing holds its type.
      for (auto it = before.rbegin(); it != before.rend(); ++it) QvxBond(slot, it->first)->bond_type = it->second;
    }
  }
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
  SettleDoublePositions(slot);
  return 1;
}
