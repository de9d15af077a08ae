// Ring perception: chains are knocked out first, then a depth-first search
// from each start atom finds the smallest ring through it, bounded by
// per-atom limits that inner cycles lower. Rings of at most 20 atoms are
// found; each gets a number, entered on its bonds by ascending size.
//
// A plain walk over every path of up to 20 atoms grows exponentially with
// the ring system (and doubles with every doubled bond along a chain). The
// walk here takes the same paths in the same order but never enters one
// that cannot matter: a neighbour named twice (two bonds to one atom) is
// followed once, since the second time finds the same paths again, and a
// path is extended only while a ring through the start atom can still
// close within the current bound and, where only a ring of the current
// best size is left, with a greater degree sum than the best. Every ring
// closure that changes the answer is therefore met, in the original order.
#include <algorithm>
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

// What a path may still meet, for the walk of one search: the fewest atoms
// of a ring through the start atom that it can close, and whether it can
// still see an inner cycle that lowers the search limit of an atom whose
// own search is to come. Neighbour tables need not be symmetric (an atom
// with more than six bonds lists only six); the walk follows them as the
// search does.
class Reach {
 public:
  // first: the first start atom, the one atom that is marked done but not
  // knocked out when the walk begins.
  Reach(int16_t slot, int na, int first, const std::vector<uint8_t>& flags, const std::vector<uint8_t>& limit)
      : slot_(slot), na_(na), flags_(flags), limit_(limit) {
    // The bonds between the atoms that are not knocked out, as one graph,
    // each pair once.
    std::vector<uint8_t> kept(na + 1, 0);
    for (int i = 1; i <= na; ++i) kept[i] = Usable(i) || i == first;
    adj_.assign(na + 1, {});
    for (int i = 1; i <= na; ++i) {
      if (!kept[i]) continue;
      const AtomRec* a = QvxAtom(slot, i);
      for (int k = 0; k < 6; ++k) {
        int j = NeighbourAtom(a, k);
        if (!a->neighbours[k] || j < 1 || j > na || j == i || !kept[j]) continue;
        if (std::find(adj_[i].begin(), adj_[i].end(), j) == adj_[i].end()) adj_[i].push_back(j);
        if (std::find(adj_[j].begin(), adj_[j].end(), i) == adj_[j].end()) adj_[j].push_back(i);
      }
    }
    seen_.assign(na + 1, 0);
    depth_.assign(na + 1, 0);
    Girths();
  }

  // Whether the atom may stand on a path at all.
  bool Usable(int i) const { return !(flags_[i] & kDone) || (flags_[i] & kRingAtom); }

  // An atom whose search is to come and whose limit a cycle through it
  // could still lower: every such cycle has at least girth atoms.
  bool Hungry(int i) const { return !(flags_[i] & kDone) && girth_[i] + 1 < limit_[i]; }
  int Girth(int i) const { return girth_[i]; }

  void From(int s) { start_ = s; }

  // For a path of len atoms whose last atom is nbr, walking only atoms off
  // the path: the fewest atoms of a ring through the start atom that it can
  // still close (kFar when none; at the second atom the ring cannot close
  // straight back, that is the bond just walked), and in *hungry the
  // fewest path atoms at which an inner cycle could lower a limit (the
  // atom's place on the path plus its girth; kFar when none).
  int ShortestClosure(int nbr, int len, int* hungry) {
    Stamp();
    queue_.clear();
    queue_.push_back(nbr);
    depth_[nbr] = 0;
    seen_[nbr] = stamp_;
    int closure = kFar;
    *hungry = kFar;
    for (size_t q = 0; q < queue_.size(); ++q) {
      int w = queue_[q];
      if (Hungry(w)) *hungry = std::min(*hungry, len + depth_[w] + girth_[w] - 1);
      const AtomRec* a = QvxAtom(slot_, w);
      for (int k = 0; k < 6; ++k) {
        int j = NeighbourAtom(a, k);
        if (!a->neighbours[k]) continue;
        if (j == start_) {
          if (!(w == nbr && len == 2)) closure = std::min(closure, len + depth_[w]);
          continue;
        }
        if (j < 1 || j > na_ || seen_[j] == stamp_) continue;
        if ((flags_[j] & kOnPath) || !Usable(j)) continue;
        seen_[j] = stamp_;
        depth_[j] = depth_[w] + 1;
        queue_.push_back(j);
      }
    }
    return closure;
  }

  static constexpr int kFar = 1 << 20;

 private:
  void Stamp() {
    if (++stamp_ == 0) {
      std::fill(seen_.begin(), seen_.end(), 0);
      stamp_ = 1;
    }
  }

  // The fewest atoms of a cycle through each atom (kFar when none), over
  // the bonds between atoms not knocked out as an undirected graph: no path
  // of any search meets a shorter one.
  void Girths() {
    girth_.assign(na_ + 1, kFar);
    std::vector<int> branch(na_ + 1, 0);
    for (int y = 1; y <= na_; ++y) {
      if (adj_[y].size() < 2) continue;
      Stamp();
      queue_.clear();
      seen_[y] = stamp_;
      depth_[y] = 0;
      for (int a : adj_[y]) {
        seen_[a] = stamp_;
        depth_[a] = 1;
        branch[a] = a;
        queue_.push_back(a);
      }
      int best = kFar;
      for (size_t q = 0; q < queue_.size(); ++q) {
        int u = queue_[q];
        if (2 * depth_[u] + 1 >= best) break;
        for (int v : adj_[u]) {
          if (v == y) continue;
          if (seen_[v] != stamp_) {
            seen_[v] = stamp_;
            depth_[v] = depth_[u] + 1;
            branch[v] = branch[u];
            queue_.push_back(v);
          } else if (branch[v] != branch[u]) {
            best = std::min(best, depth_[u] + depth_[v] + 1);
          }
        }
      }
      girth_[y] = best;
    }
  }

  int16_t slot_;
  int na_;
  const std::vector<uint8_t>& flags_;
  const std::vector<uint8_t>& limit_;
  std::vector<std::vector<int>> adj_;
  std::vector<int> girth_;
  std::vector<uint32_t> seen_;
  std::vector<int> depth_;
  std::vector<int> queue_;
  uint32_t stamp_ = 0;
  int start_ = 0;
};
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

  // Slots of a neighbour table that name an atom for the first time.
  std::vector<uint8_t> first_slots(na + 1, 0);
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = atom(i);
    for (int k = 0; k < 6; ++k) {
      bool repeated = false;
      for (int j = 0; j < k; ++j) repeated |= a->neighbours[j] && NeighbourAtom(a, j) == NeighbourAtom(a, k);
      if (!repeated) first_slots[i] |= static_cast<uint8_t>(1 << k);
    }
  }
  Reach reach(slot, na, start, flags, limit);

  // Walk steps that keep every inner cycle that lowers a limit; a ring
  // system that needs more (only dense made-up graphs do) is walked for
  // its rings alone from then on.
  constexpr long kExactSteps = 200000;
  long steps = 0;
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
    reach.From(s);
    int most_bonds = 0;  // the largest degree an atom of a path can add
    for (int i = 1; i <= na; ++i) {
      if (reach.Usable(i)) most_bonds = std::max<int>(most_bonds, atom(i)->degree);
    }
    for (;;) {
      int cur = path[len - 1];
      AtomRec* ca = atom(cur);
      bool backtrack = false;
      int slot_index = counter[cur]++;
      int nbr = slot_index < 6 ? NeighbourAtom(ca, slot_index) : 0;
      if (slot_index >= 6 || nbr == 0) {
        backtrack = true;
      } else if (!(first_slots[cur] & (1 << slot_index))) {
        continue;  // a second bond to the same atom: the same paths again
      } else if (len > 1 && nbr == path[len - 2]) {
        continue;
      } else if (!(flags[nbr] & kOnPath)) {
        if ((flags[nbr] & kDone) && !(flags[nbr] & kRingAtom)) continue;
        // A path past the bound, or one that can neither close a ring that
        // would change the answer nor see an inner cycle that would lower
        // the limit of an atom still to be searched from, is not walked.
        if (len + 1 > L) continue;
        // Past the budget only rings are sought: the limits that the
        // skipped inner cycles would have lowered can differ, and with them
        // which longer rings a later search meets before its smallest one
        // (their bonds count as ring bonds), but the walk stays polynomial.
        const bool exact = ++steps <= kExactSteps;
        // An atom of the path whose limit a cycle within the bound could
        // still lower keeps the path, without a look further.
        bool keep = exact && reach.Hungry(nbr) && len + reach.Girth(nbr) <= L;
        for (int p = 1; p < len && exact && !keep; ++p) {
          keep = reach.Hungry(path[p]) && p + reach.Girth(path[p]) <= L;
        }
        if (!keep) {
          int hungry = Reach::kFar;
          int fewest = reach.ShortestClosure(nbr, len + 1, &hungry);
          if (!exact || hungry > L) {
            if (fewest > L) continue;
            if (fewest == L && closed && sum + atom(nbr)->degree + most_bonds * (L - len - 1) <= tie) continue;
          }
        }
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
