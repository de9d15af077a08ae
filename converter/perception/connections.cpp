// Per-atom neighbour tables and bond-type counts, element census and bond
// lookups. Bonds whose ends are not atoms of the slot take no part.
#include "converter/perception/connections.h"

#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

// Answers questions about one slot by scanning its bond records, with atoms and bonds numbered
// from 1 and 0 meaning none. The neighbour build writes its results into the atom records and the
// element census into the header, while the lookups return theirs and change nothing. Ring queries
// read the ring numbers stored on the bonds, so those must be assigned first.
bool QvxBondIsValid(int16_t slot, int bond) {
  BondRec* b = QvxBond(slot, bond);
  if (!b) return false;
  int n = QvxAtomCount(slot);
  return b->atom1 >= 1 && b->atom1 <= n && b->atom2 >= 1 && b->atom2 <= n && b->atom1 != b->atom2;
}

// Clears every atom's table before the size check, so a refused slot is left with empty tables,
// not stale ones.
int QvxBuildNeighbours(int16_t slot) {
  int na = QvxAtomCount(slot);
  int nb = QvxBondCount(slot);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    a->degree = a->n_single = a->n_double = a->n_triple = a->n_aromatic = 0;
    for (auto& e : a->neighbours) e = 0;
  }
  if (na > kMaxPerceivedAtoms) return 0;
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    BondRec* b = QvxBond(slot, i);
    uint16_t type = b->bond_type;
    // Either aromatic flag becomes 24, so both forms share one counter and one neighbour code.
    if (type & (kBondAromSingle | kBondAromDouble)) type = 24;
    AtomRec* ends[2] = {QvxAtom(slot, b->atom1), QvxAtom(slot, b->atom2)};
    uint16_t other[2] = {b->atom2, b->atom1};
    for (int k = 0; k < 2; ++k) {
      AtomRec* a = ends[k];
      if (type == 1) ++a->n_single;
      if (type == 2) ++a->n_double;
      if (type == 4) ++a->n_triple;
      if (type == 24) ++a->n_aromatic;
      for (auto& e : a->neighbours) {
        if (e == 0) {
          // Atom number above, type in the low six bits: neighbour 5 by a double bond gives 5 * 64
          // + 2 = 322. Atom 1023 still fits 16 bits.
          e = static_cast<uint16_t>((other[k] << 6) | (type & 0x3F));
          break;
        }
      }
      // Degree also counts neighbours that found no free entry, so it can exceed the entries
      // stored.
      if (a->degree < 255) ++a->degree;
    }
  }
  return 1;
}

int QvxBuildConnections(int16_t slot) {
  int nb = QvxBondCount(slot);
  for (int i = 1; i <= nb; ++i) {
    BondRec* b = QvxBond(slot, i);
    b->fragment = 0;
    b->mark = 0;
  }
  return QvxBuildNeighbours(slot) ? 1 : 0;
}

int QvxCountElements(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  if (!h) return 1;
  h->count_c = h->count_o = h->count_n = h->count_s = h->count_other = 0;
  for (int i = 1; i <= h->atom_count; ++i) {
    uint16_t code = QvxAtom(slot, i)->atom_code;
    if (code == kCodeC) ++h->count_c;
    else if (code == kCodeO) ++h->count_o;
    else if (code == kCodeN) ++h->count_n;
    else if (code == kCodeS) ++h->count_s;
    else if (code != kCodeH) ++h->count_other;
  }
  return 1;
}

int QvxFindBond(int16_t slot, int a, int b) {
  int nb = QvxBondCount(slot);
  for (int i = 1; i <= nb; ++i) {
    BondRec* r = QvxBond(slot, i);
    if ((r->atom1 == a && r->atom2 == b) || (r->atom1 == b && r->atom2 == a)) return i;
  }
  return 0;
}

int QvxAtomBondTypes(int16_t slot, int atom) {
  int nb = QvxBondCount(slot);
  int types = 0;
  for (int i = 1; i <= nb; ++i) {
    BondRec* r = QvxBond(slot, i);
    // Types are merged as bits: a single and a double bond give 3, however many there are of each.
    if (r->atom1 == atom || r->atom2 == atom) types |= r->bond_type;
  }
  return types;
}

int QvxMaxRingNumber(int16_t slot) {
  int nb = QvxBondCount(slot);
  int best = 0;
  for (int i = 1; i <= nb; ++i) {
    BondRec* r = QvxBond(slot, i);
    for (uint8_t n : r->rings) best = n > best ? n : best;
  }
  return best;
}

int QvxRingBondCount(int16_t slot, int ring) { return QvxRingBonds(slot, ring, nullptr); }

int QvxRingBonds(int16_t slot, int ring, int* out) {
  if (ring < 1) return 0;
  int nb = QvxBondCount(slot);
  int gathered[kLargestRing * 2];
  int n = 0;
  for (int i = 1; i <= nb && n < kLargestRing * 2; ++i) {
    BondRec* r = QvxBond(slot, i);
    for (uint8_t rn : r->rings) {
      if (rn == ring) {
        gathered[n++] = i;
        break;
      }
    }
  }
  // The count may exceed kLargestRing, though out never gets more entries than that; callers must
  // clamp it.
  if (!out) return n;
  int limit = n < kLargestRing ? n : kLargestRing;
  for (int k = 0; k < limit; ++k) out[k] = 0;
  if (n == 0) return 0;
  bool used[kLargestRing * 2] = {};
  out[0] = gathered[0];
  used[0] = true;
  // Walks from the first bond's second atom: bonds 1-2, 3-1, 2-3 come out as 1-2, 2-3, 3-1. Where
  // no unused bond continues the walk, the remaining entries stay 0.
  int current = QvxBond(slot, gathered[0])->atom2;
  for (int k = 1; k < limit; ++k) {
    for (int g = 0; g < n; ++g) {
      if (used[g]) continue;
      BondRec* r = QvxBond(slot, gathered[g]);
      if (r->atom1 == current || r->atom2 == current) {
        used[g] = true;
        out[k] = gathered[g];
        current = r->atom1 == current ? r->atom2 : r->atom1;
        break;
      }
    }
  }
  return n;
}

int QvxRingAtoms(int16_t slot, int ring, int* out) {
  int bonds[kLargestRing * 2];
  int n = QvxRingBonds(slot, ring, bonds);
  if (n > kLargestRing) n = kLargestRing;
  int count = 0;
  for (int k = 0; k < n; ++k) {
    if (!bonds[k]) continue;
    BondRec* r = QvxBond(slot, bonds[k]);
    int ends[2] = {r->atom1, r->atom2};
    for (int e : ends) {
      bool listed = false;
      // Consecutive bonds share an atom, so skipping listed ones keeps ring order whichever way a
      // bond is stored.
      for (int i = 0; i < count; ++i) listed |= out[i] == e;
      if (!listed && count < 20) out[count++] = e;
    }
  }
  return count;
}
