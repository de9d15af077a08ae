// Ring and chain marks from a breadth-first spanning forest, three-ring
// atoms and aromatic six-rings. Only the connection table counts:
// coordinates play no part. Each non-tree bond closes one ring; walking the
// tree from both its ends to the root toggles a ring mark on the tree bonds
// passed, so the stretch the two walks share ends unmarked.
#include "sketch/chem/perception/ring_perception.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kRingStateMask = 3u << 20;
constexpr uint32_t kRingBond = 1u << 20;
constexpr uint32_t kChainBond = 2u << 20;

bool Live(Sketch* s, int32_t i, int32_t type) {
  return SkValidItem(s, i) && s->items[i].rec && s->items[i].type == type &&
         !(s->items[i].flags & kItemDeleted);
}

// Walks the tree from atom x to its root, toggling the ring mark of every
// tree bond passed: 0 becomes k and k becomes 0, so the stretch shared by
// both walks of a ring ends unmarked.
void MarkPathToRoot(int32_t x, int32_t k, const std::vector<int32_t>& parent,
                    const std::vector<int32_t>& parentBond, std::vector<int32_t>& mark) {
  for (; parent[static_cast<size_t>(x)] >= 0; x = parent[static_cast<size_t>(x)]) {
    int32_t& m = mark[static_cast<size_t>(parentBond[static_cast<size_t>(x)])];
    if (m == 0)
      m = k;
    else if (m == k)
      m = 0;
  }
}

// Six-membered rings whose bonds all join atoms that carry a double bond
// are stored as six bond slots; slots 0-2 and 3-5 are the two alternating
// sets of the ring.
struct SixRing {
  int32_t bond[6];
};

struct Forest {
  std::vector<int32_t> depth, parent, parentBond, queue;
  explicit Forest(size_t n) : depth(n, 0), parent(n, -1), parentBond(n, -1) { queue.reserve(n); }
  void Clear() {
    std::fill(depth.begin(), depth.end(), 0);
    std::fill(parent.begin(), parent.end(), -1);
    std::fill(parentBond.begin(), parentBond.end(), -1);
    queue.clear();
  }
};

struct Level {
  Sketch* s;
  std::vector<int32_t> atoms;    // item of each atom ordinal
  std::vector<int32_t> ordinal;  // atom ordinal of each item, -1 for others
  // The bonds of an atom ordinal: (bond item, other atom ordinal).
  template <typename F>
  void ForBonds(int32_t w, F f) const {
    auto* a = SkRec<SkAtom>(s, atoms[static_cast<size_t>(w)]);
    int32_t count = a->bondCount < SkAtomBondCapacity(a) ? a->bondCount : SkAtomBondCapacity(a);
    for (int32_t k = 0; k < count; ++k) {
      int32_t bi = SkAtomBondList(a)[k];
      if (!Live(s, bi, kObjBond)) continue;
      auto* b = SkRec<SkBond>(s, bi);
      int32_t other = b->atom1 == atoms[static_cast<size_t>(w)] ? b->atom2 : b->atom1;
      if (!SkValidItem(s, other)) continue;
      int32_t c = ordinal[static_cast<size_t>(other)];
      if (c < 0 || c == w) continue;
      f(bi, c);
    }
  }
  int32_t Ord(int32_t item) const {
    return SkValidItem(s, item) ? ordinal[static_cast<size_t>(item)] : -1;
  }
};

bool IsRingBond(Sketch* s, int32_t b) { return (SkRec<SkBond>(s, b)->typeWord & kRingStateMask) == kRingBond; }
int32_t AromState(Sketch* s, int32_t b) { return static_cast<int32_t>((SkRec<SkBond>(s, b)->typeWord >> 22) & 3); }
void SetAromState(Sketch* s, int32_t b, uint32_t v) {
  auto* r = SkRec<SkBond>(s, b);
  r->typeWord = (r->typeWord & ~(3u << 22)) | (v << 22);
}

// Breadth-first search of depth 3 from both ends of ring bond c: marks the
// atoms of three-membered rings and collects six-membered candidate rings.
void SearchSmallRings(const Level& L, int32_t c, Forest& f, const std::vector<int32_t>& bondOrdinal,
                      const std::vector<char>& candidate, std::vector<SixRing>& rings, size_t limit) {
  Sketch* s = L.s;
  auto* cb = SkRec<SkBond>(s, c);
  int32_t F = L.Ord(cb->atom1), G = L.Ord(cb->atom2);
  if (F < 0 || G < 0 || F == G) return;
  f.Clear();
  f.depth[static_cast<size_t>(F)] = f.depth[static_cast<size_t>(G)] = 1;
  f.queue.push_back(F);
  f.queue.push_back(G);
  for (size_t pos = 0; pos < f.queue.size(); ++pos) {
    int32_t w = f.queue[pos];
    int32_t dw = f.depth[static_cast<size_t>(w)];
    if (dw >= 4) continue;
    L.ForBonds(w, [&](int32_t bi, int32_t v) {
      if (!IsRingBond(s, bi)) return;
      size_t vi = static_cast<size_t>(v), wi = static_cast<size_t>(w);
      if (f.depth[vi] == 0) {
        f.parent[vi] = w;
        f.parentBond[vi] = bi;
        f.depth[vi] = dw + 1;
        f.queue.push_back(v);
        return;
      }
      if (v == f.parent[wi] || w >= v) return;
      if (dw == 1 && bi != c) {
        for (int32_t x : {F, v, w, G}) SkRec<SkAtom>(s, L.atoms[static_cast<size_t>(x)])->flags |= kAtomInThreeRing;
        return;
      }
      if (dw != 3 || f.depth[vi] != 3) return;
      int32_t a = f.parent[wi], b = f.parent[vi];
      if (a < 0 || b < 0 || a == b) return;
      int32_t a2 = f.parent[static_cast<size_t>(a)], b2 = f.parent[static_cast<size_t>(b)];
      if (a2 < 0 || b2 < 0 || a2 == b2) return;
      SixRing r{{f.parentBond[static_cast<size_t>(b)], bi, f.parentBond[static_cast<size_t>(a)], f.parentBond[wi], c,
                 f.parentBond[vi]}};
      for (int32_t x : r.bond)
        if (x < 0 || !candidate[static_cast<size_t>(x)] || bondOrdinal[static_cast<size_t>(x)] < bondOrdinal[static_cast<size_t>(c)])
          return;
      if (rings.size() < limit) rings.push_back(r);
    });
  }
}

// Rings are aromatic when one alternating set of three bonds is all double
// or aromatic; passes repeat until nothing changes, so fused rings follow.
void MarkAromaticRings(Sketch* s, const std::vector<SixRing>& rings) {
  auto doubleOrArom = [s](int32_t b) { return SkBondType(SkRec<SkBond>(s, b)) == 2 || AromState(s, b) == 1; };
  for (bool changed = true; changed;) {
    changed = false;
    for (const SixRing& r : rings) {
      bool first = doubleOrArom(r.bond[0]) && doubleOrArom(r.bond[1]) && doubleOrArom(r.bond[2]);
      bool second = doubleOrArom(r.bond[3]) && doubleOrArom(r.bond[4]) && doubleOrArom(r.bond[5]);
      if (!first && !second) continue;
      for (int32_t b : r.bond) {
        if (AromState(s, b) != 1) changed = true;
        SetAromState(s, b, 1);
      }
    }
  }
}

}  // namespace

int PerceiveRings(Sketch* s, int mode) {
  if (!s) return 1;
  Level L{s, {}, std::vector<int32_t>(static_cast<size_t>(s->itemCount), -1)};
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i, kObjAtom)) {
      L.ordinal[static_cast<size_t>(i)] = static_cast<int32_t>(L.atoms.size());
      L.atoms.push_back(i);
    }
  if (L.atoms.empty()) return 1;
  std::vector<int32_t> bonds;
  std::vector<int32_t> bondOrdinal(static_cast<size_t>(s->itemCount), -1);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i, kObjBond)) continue;
    bondOrdinal[static_cast<size_t>(i)] = static_cast<int32_t>(bonds.size());
    bonds.push_back(i);
    auto* b = SkRec<SkBond>(s, i);
    b->ringClosure = 0;
    b->typeWord = (b->typeWord & ~kRingStateMask) | kChainBond;
    if (mode == 0) SetAromState(s, i, 2);
  }
  for (int32_t a : L.atoms) SkRec<SkAtom>(s, a)->flags &= ~kAtomInThreeRing;
  size_t n = L.atoms.size();
  Forest f(n);
  std::vector<int32_t> mark(static_cast<size_t>(s->itemCount), 0);
  f.depth[0] = 1;
  f.queue.push_back(0);
  int32_t rings = 0;
  size_t nextRoot = 1;
  for (size_t pos = 0; pos < n; ++pos) {
    if (pos >= f.queue.size()) {
      // The component is exhausted: a new tree starts at the lowest atom
      // not reached yet.
      while (nextRoot < n && f.depth[nextRoot] != 0) ++nextRoot;
      if (nextRoot >= n) break;
      f.depth[nextRoot] = 1;
      f.queue.push_back(static_cast<int32_t>(nextRoot));
    }
    int32_t w = f.queue[pos];
    L.ForBonds(w, [&](int32_t bi, int32_t c) {
      size_t ci = static_cast<size_t>(c);
      if (f.depth[ci] == 0) {
        f.parent[ci] = w;
        f.parentBond[ci] = bi;
        f.depth[ci] = f.depth[static_cast<size_t>(w)] + 1;
        f.queue.push_back(c);
        return;
      }
      if (c == f.parent[static_cast<size_t>(w)] || c >= w) return;
      ++rings;
      mark[static_cast<size_t>(bi)] = rings;
      if (mode == 1) SkRec<SkBond>(s, bi)->ringClosure = 1;
      MarkPathToRoot(c, rings, f.parent, f.parentBond, mark);
      MarkPathToRoot(w, rings, f.parent, f.parentBond, mark);
    });
  }
  for (int32_t b : bonds)
    if (mark[static_cast<size_t>(b)] != 0) {
      auto* r = SkRec<SkBond>(s, b);
      r->typeWord = (r->typeWord & ~kRingStateMask) | kRingBond;
    }
  if (mode == 1) return 1;
  // Aromatic candidates: ring bonds both of whose atoms carry a double bond.
  std::vector<char> hasDouble(n, 0);
  for (int32_t b : bonds)
    if (SkBondType(SkRec<SkBond>(s, b)) == 2) {
      auto* r = SkRec<SkBond>(s, b);
      for (int32_t a : {r->atom1, r->atom2})
        if (L.Ord(a) >= 0) hasDouble[static_cast<size_t>(L.Ord(a))] = 1;
    }
  std::vector<char> candidate(static_cast<size_t>(s->itemCount), 0);
  for (int32_t b : bonds) {
    auto* r = SkRec<SkBond>(s, b);
    int32_t x = L.Ord(r->atom1), y = L.Ord(r->atom2);
    candidate[static_cast<size_t>(b)] = IsRingBond(s, b) && x >= 0 && y >= 0 && hasDouble[static_cast<size_t>(x)] &&
                                        hasDouble[static_cast<size_t>(y)];
  }
  size_t work = (n > bonds.size() ? n : bonds.size()) + 1;
  // Room for the rings as the work list allows: while stored x 6 < 3n - 6.
  size_t limit = 3 * work > 6 ? (3 * work - 6 + 5) / 6 : 0;
  std::vector<SixRing> six;
  for (int32_t b : bonds)
    if (IsRingBond(s, b)) SearchSmallRings(L, b, f, bondOrdinal, candidate, six, limit);
  MarkAromaticRings(s, six);
  return 1;
}
