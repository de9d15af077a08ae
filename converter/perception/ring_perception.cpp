// Ring perception: chains are knocked out first, then a depth-first search
// from each start atom finds the smallest ring through it, bounded by
// per-atom limits that inner cycles lower. Rings of at most 20 atoms are
// found; each gets a number, entered on its bonds by ascending size.
#include <cstring>
#include <vector>

#include "converter/perception/connections.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"

namespace {
bool g_too_large[kMolSlots];

constexpr uint8_t kOnPath = 1;
constexpr uint8_t kRingBond = 2;
constexpr uint8_t kRingAtom = 4;
constexpr uint8_t kDone = 8;

int NeighbourAtom(const AtomRec* a, int slot_index) { return a->neighbours[slot_index] >> 6; }

void ClearRingData(int16_t slot) {
  int na = QvxAtomCount(slot);
  int nb = QvxBondCount(slot);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    a->mark = 0;
    a->ring_flags = 0;
  }
  for (int i = 1; i <= nb; ++i) {
    BondRec* b = QvxBond(slot, i);
    b->mark = 0;
    b->bond_ring = 0;
    std::memset(b->rings, 0, sizeof b->rings);
  }
}

int Root(std::vector<int>& parent, int a) {
  while (parent[a] != a) a = parent[a] = parent[parent[a]];
  return a;
}

int CycleRank(int16_t slot) {
  const int na = QvxAtomCount(slot);
  const int nb = QvxBondCount(slot);
  std::vector<int> parent(na + 1);
  for (int i = 0; i <= na; ++i) parent[i] = i;
  int rank = 0;
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    BondRec* b = QvxBond(slot, i);
    int x = Root(parent, b->atom1), y = Root(parent, b->atom2);
    if (x == y) ++rank;  // this bond closes a cycle
    else parent[x] = y;
  }
  return rank;
}

void EnterRing(int16_t slot, int bond, int number, const uint8_t* sizes) {
  if (!bond) return;
  BondRec* b = QvxBond(slot, bond);
  int size = sizes[number];
  for (int k = 0; k < 6; ++k) {
    if (b->rings[k] == 0 || sizes[b->rings[k]] > size) {
      for (int j = 5; j > k; --j) b->rings[j] = b->rings[j - 1];
      b->rings[k] = static_cast<uint8_t>(number);
      return;
    }
  }
}
}  // namespace

int QvxPerceptionTooLarge(int16_t slot) {
  if (slot < 0 || slot >= kMolSlots) return 0;
  return g_too_large[slot] || QvxAtomCount(slot) > kMaxPerceivedAtoms ? 1 : 0;
}

int Findring(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  if (!h || slot < 0 || slot >= kMolSlots) return 0;
  const int na = h->atom_count;
  const int nb = h->bond_count;
  const bool kind1 = h->kind == 1;
  g_too_large[slot] = false;
  HmTrace("Findring: SaveNAtom set = %d", na);
  if (na > kMaxPerceivedAtoms) {
    g_too_large[slot] = true;
    if (kind1) ClearRingData(slot);
    return 0;
  }
  // The cycle rank (bonds - atoms + fragments) is the size of a smallest
  // set of smallest rings: beyond 99 the ring numbers cannot hold them.
  if (CycleRank(slot) > kMaxRingNumber) {
    g_too_large[slot] = true;
    if (kind1) ClearRingData(slot);
    return 0;
  }
  const int size = (na > nb ? na : nb) + 2;
  std::vector<uint8_t> counter(size, 0), limit(size, kLargestRing), flags(size, 0);
  uint8_t ring_size[kMaxRingNumber + 1] = {};
  if (kind1) ClearRingData(slot);

  auto atom = [&](int i) { return QvxAtom(slot, i); };

  HmTrace("Findring: about to knock out < 2.");
  for (int i = 1; i <= na; ++i) {
    if (atom(i)->degree < 2) flags[i] |= kDone;
  }
  HmTrace("Findring: after knock out.");
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 1; i <= na; ++i) {
      if (flags[i] & kDone) continue;
      AtomRec* a = atom(i);
      int gone = 0;
      for (int k = 0; k < 6; ++k) {
        if (a->neighbours[k] && (flags[NeighbourAtom(a, k)] & kDone)) ++gone;
      }
      if (a->degree - gone < 2) {
        flags[i] |= kDone;
        changed = true;
      }
    }
  }
  HmTrace("Findring: after iterate.");

  int start = 0;
  for (int i = 1; i <= na && !start; ++i) {
    if (!(flags[i] & kDone)) start = i;
  }
  if (!start) {
    HmTrace("Findring: SaveNAtom restored 1 = %d", na);
    return 0;
  }
  int smallest = limit[start] + 1;
  int tie = 9999;
  flags[start] |= kDone;
  HmTrace("Findring: at begin %d sm=%d.", start, limit[start]);

  int path[kLargestRing + 2];
  int best[kLargestRing + 2];
  int best_len = 0;
  int rings = 0;
  bool overflow = false;

  while (start) {
    const int s = start;
    for (int i = 1; i <= na; ++i) flags[i] &= static_cast<uint8_t>(~kOnPath);
    std::fill(counter.begin(), counter.end(), 0);
    int L = limit[s];
    int len = 1;
    path[0] = s;
    flags[s] |= kOnPath;
    int sum = 0;
    bool closed = false;
    for (;;) {
      int cur = path[len - 1];
      AtomRec* ca = atom(cur);
      bool backtrack = false;
      int slot_index = counter[cur]++;
      int nbr = slot_index < 6 ? NeighbourAtom(ca, slot_index) : 0;
      if (slot_index >= 6 || nbr == 0) {
        backtrack = true;
      } else if (len > 1 && nbr == path[len - 2]) {
        continue;
      } else if (!(flags[nbr] & kOnPath)) {
        if ((flags[nbr] & kDone) && !(flags[nbr] & kRingAtom)) continue;
        path[len++] = nbr;
        flags[nbr] |= kOnPath;
        sum += atom(nbr)->degree;
        if (len <= L) continue;
        backtrack = true;
      } else if (nbr != s) {
        int k = 0;
        for (int p = 0; p < len && p < 20; ++p) {
          if (path[p] == nbr) k = p + 1;
        }
        if (k) {
          int r = len - k + 1;
          if (r < limit[nbr]) limit[nbr] = static_cast<uint8_t>(r + 1);
        }
        HmTrace("Findring: path closed %d %d %d.", nbr, len, L);
        continue;
      } else {
        if (L < kLargestRing) HmTrace("Findring: sm < LARGEST_RING");
        if (len == L && (!closed || tie < sum)) {
          tie = sum;
          std::memcpy(best, path, sizeof(int) * len);
          best_len = len;
          closed = true;
        } else if (len < L) {
          L = len;
          tie = sum;
          std::memcpy(best, path, sizeof(int) * len);
          best_len = len;
          closed = true;
        }
        if (L < kLargestRing && closed) {
          for (int p = 0; p < best_len; ++p) {
            int bond = QvxFindBond(slot, best[p], best[(p + 1) % best_len]);
            if (bond) flags[bond] |= kRingBond;
          }
        }
        backtrack = true;
      }
      if (backtrack) {
        if (len == 1) break;
        const int last = path[len - 1];
        counter[last] = 0;
        flags[last] &= static_cast<uint8_t>(~kOnPath);
        --len;
        sum -= atom(last)->degree;
        if (len == 1) {
          int next = counter[s];
          if (next >= 6 || atom(s)->neighbours[next] == 0) break;
        }
      }
    }

    HmTrace("Findring: end_path %d.", L);
    if (L < kLargestRing && closed) {
      if (L < smallest) smallest = L;
      for (int p = 0; p < best_len; ++p) {
        flags[best[p]] |= kDone | kRingAtom;
        HmTrace("Findring: end count %d %d.", p, best[p]);
      }
      if (kind1) {
        if (rings >= kMaxRingNumber) {
          overflow = true;
          break;
        }
        int n = ++rings;
        HmTrace("Findring: end_path nring %d %d", n, ring_size[n]);
        ring_size[n] = static_cast<uint8_t>(L);
        EnterRing(slot, QvxFindBond(slot, best[best_len - 1], best[0]), n, ring_size);
        for (int p = best_len - 1; p >= 1; --p) {
          int bond = QvxFindBond(slot, best[p], best[p - 1]);
          HmTrace("Findring: end_path loop bond %d (%d %d)", bond, best[p], best[p - 1]);
          EnterRing(slot, bond, n, ring_size);
        }
      }
    }

    // The next start atom: a neighbour across a bond that is not yet in a
    // recorded ring, else one across a ring bond, else the lowest left.
    HmTrace("Findring: findnextnode %d.", s);
    int next = 0;
    int remembered = 0;
    int bonds_seen = 0;
    for (int i = 1; i <= nb && !next; ++i) {
      if (!QvxBondIsValid(slot, i)) continue;
      BondRec* b = QvxBond(slot, i);
      if (b->atom1 != s && b->atom2 != s) continue;
      ++bonds_seen;
      int other = b->atom1 == s ? b->atom2 : b->atom1;
      if (flags[other] & kDone) continue;
      if (!(flags[i] & kRingBond)) {
        next = other;
      } else {
        remembered = other;
      }
    }
    HmTrace("Findring: in findnextnode %d %d.", bonds_seen, remembered);
    if (!next) next = remembered;
    if (!next) {
      for (int i = 1; i <= na && !next; ++i) {
        if (!(flags[i] & kDone)) next = i;
      }
    }
    if (next) flags[next] |= kDone;
    start = next;
  }

  if (overflow) {
    // More rings than ring numbers: report instead of a partial answer.
    g_too_large[slot] = true;
    ClearRingData(slot);
    return 0;
  }

  HmTrace("Findring: finish");
  int ring_bonds = 0;
  for (int i = 1; i <= nb; ++i) {
    if (!(flags[i] & kRingBond)) continue;
    BondRec* b = QvxBond(slot, i);
    ++ring_bonds;
    if (kind1) b->bond_ring |= 1;
    flags[b->atom1] |= kRingAtom;
    flags[b->atom2] |= kRingAtom;
  }
  int ring_atoms = 0;
  for (int i = 1; i <= na; ++i) {
    if (flags[i] & kRingAtom) {
      atom(i)->ring_flags |= 1;
      ++ring_atoms;
    }
  }
  h->ring_bond_count = static_cast<int16_t>(ring_bonds);
  h->ring_atom_count = static_cast<int16_t>(ring_atoms);
  h->smallest_ring = static_cast<uint16_t>(smallest < kLargestRing ? smallest : 0);
  HmTrace("Findring: SaveNAtom restored 2 = %d", na);
  return 1;
}
