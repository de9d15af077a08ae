// Ring and chain marks from a breadth-first spanning forest, and implicit
// hydrogens by the valence-electron rule.
#include "sketch/model/seams/structure_perception_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"

#include <cstdlib>
#include <vector>

namespace {

// Classifies bonds as ring or chain and works out how many hydrogens an atom implies.
// PerceiveRings grows breadth-first trees over the live atoms; each bond that closes a cycle marks
// itself and the tree paths from both its ends. ComputeAtomValence derives a valence from element,
// charge, radical and bond order sum, and UpdateAtomHydrogens turns the remainder into a hydrogen
// count. The ring state is a two-bit field in the bond's type word, so it is cleared before a new
// value is set.
constexpr uint32_t kRingStateMask = 3u << 20;
constexpr uint32_t kRingBond = 1u << 20;
constexpr uint32_t kChainBond = 2u << 20;
constexpr int kShiftRGroupAtch = 6;  // first and second attachment point

bool Live(Sketch* s, int32_t i, int32_t type) {
  return SkValidItem(s, i) && s->items[i].rec && s->items[i].type == type &&
         !(s->items[i].flags & kItemDeleted);
}

// Walks the tree from atom x to its root, toggling the ring mark of every
// tree bond passed: 0 becomes k and k becomes 0, so the stretch shared by
// both walks of a ring ends unmarked.
void MarkPathToRoot(int32_t x, int32_t k, const std::vector<int32_t>& parent,
                    const std::vector<int32_t>& parentBond, std::vector<int32_t>& mark) {
  // A bond already marked with another ring's number keeps it, and so still counts as a ring bond.
  for (; parent[static_cast<size_t>(x)] >= 0; x = parent[static_cast<size_t>(x)]) {
    int32_t& m = mark[static_cast<size_t>(parentBond[static_cast<size_t>(x)])];
    if (m == 0)
      m = k;
    else if (m == k)
      m = 0;
  }
}

}  // namespace

int PerceiveRings(Sketch* s, int mode) {
  if (!s) return 1;
  std::vector<int32_t> atoms;
  // Maps an item index to its position among live atoms, with -1 for everything else.
  std::vector<int32_t> ordinal(static_cast<size_t>(s->itemCount), -1);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i, kObjAtom)) {
      ordinal[static_cast<size_t>(i)] = static_cast<int32_t>(atoms.size());
      atoms.push_back(i);
    }
  if (atoms.empty()) return 1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i, kObjBond)) continue;
    auto* b = SkRec<SkBond>(s, i);
    b->ringClosure = 0;
    // Bonds start as chain bonds; the ones found in rings are changed at the end.
    b->typeWord = (b->typeWord & ~kRingStateMask) | kChainBond;
  }
  size_t n = atoms.size();
  std::vector<int32_t> depth(n, 0), parent(n, -1), parentBond(n, -1), queue;
  std::vector<int32_t> mark(static_cast<size_t>(s->itemCount), 0);
  queue.reserve(n);
  // A depth of 0 means not reached, so roots start at 1.
  depth[0] = 1;
  queue.push_back(0);
  int32_t rings = 0;
  size_t nextRoot = 1;
  for (size_t pos = 0; pos < n; ++pos) {
    if (pos >= queue.size()) {
      // The component is exhausted: a new tree starts at the lowest atom
      // not reached yet.
      while (nextRoot < n && depth[nextRoot] != 0) ++nextRoot;
      if (nextRoot >= n) break;
      depth[nextRoot] = 1;
      queue.push_back(static_cast<int32_t>(nextRoot));
    }
    int32_t w = queue[pos];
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
      if (depth[static_cast<size_t>(c)] == 0) {
        parent[static_cast<size_t>(c)] = w;
        parentBond[static_cast<size_t>(c)] = bi;
        depth[static_cast<size_t>(c)] = depth[static_cast<size_t>(w)] + 1;
        queue.push_back(c);
        continue;
      }
      // Skips the way back to the parent and lets only the end with the higher ordinal report a
      // closure, so it is not counted from both sides. In a triangle rooted at atom 0, atom 1
      // ignores atom 2, then atom 2 reports atom 1; the two paths mark the remaining bonds.
      if (c == parent[static_cast<size_t>(w)] || c >= w) continue;
      ++rings;
      mark[static_cast<size_t>(bi)] = rings;
      if (mode == 1) b->ringClosure = 1;
      MarkPathToRoot(c, rings, parent, parentBond, mark);
      MarkPathToRoot(w, rings, parent, parentBond, mark);
    }
  }
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (mark[static_cast<size_t>(i)] != 0 && Live(s, i, kObjBond)) {
      auto* b = SkRec<SkBond>(s, i);
      b->typeWord = (b->typeWord & ~kRingStateMask) | kRingBond;
    }
  return 1;
}

int32_t ComputeAtomValence(Sketch* s, int32_t i) {
  if (!Live(s, i, kObjAtom)) return 0;
  const SkAtom* a = SkRec<SkAtom>(s, i);
  // An explicit valence overrides the calculation, and 15 stands for zero.
  if (a->valence != 0) return a->valence == 15 ? 0 : a->valence;
  int32_t z0 = a->element;
  int32_t q = a->chg;
  int32_t r = a->rad;
  int32_t sum = a->orderSum;
  int32_t v = 0;
  bool done = false;
  if (z0 == kElemRGroup || z0 < 1 || z0 > 105) {
    v = 0;
    done = true;
  } else if (z0 == kElemCarbon && q == 0 && r == 0) {
    v = 4;
    done = true;
  } else if ((z0 >= 21 && z0 <= 30) || (z0 >= 39 && z0 <= 48) || (z0 >= 57 && z0 <= 80) ||
             (z0 >= 89 && z0 <= 105)) {
    v = 0;
    done = true;
  }
  if (!done) {
    int32_t z = z0;
    // Folds later rows back so that the remainder gives the outer electrons: bromine, 35, becomes
    // 25, and (25 - 2) % 8 is 7.
    if (z > 20) z -= z <= 38 ? 10 : z <= 56 ? 20 : z <= 88 ? 44 : 0;
    int32_t e = std::abs((z - 2) % 8);
    if (q != 0) {
      // A positive charge removes electrons. For nitrogen with charge 1, 5 becomes 4, which gives
      // valence 4 below.
      int32_t t = e - q;
      if (t < 0 || t > 8 || (e <= 2 && q < 0)) {
        v = -1;
        done = true;
      } else if (z0 > 20 && e > 2 && t == 2) {
        v = 0;
        done = true;
      } else {
        e = t % 8;
        z -= q;
      }
    }
    if (!done) {
      if (e == 7 && z <= 10) {
        v = 1;
      } else if (z == 8) {
        v = 2;
      } else if ((e == 4 && z0 <= 36) || (e <= 3 && z0 != 81)) {
        v = e;
      } else {
        // Starts from the highest valence and steps down to the lowest that still holds the bond
        // sum. With e at 6, sums up to 2 give 2, 3 or 4 give 4, and larger ones 6.
        v = e;
        // Compared without sign, so that it holds for every sum below 2.
        if (static_cast<uint32_t>(sum) <= static_cast<uint32_t>(e - 2)) v = e - 2;
        if (e == 6 && sum <= 2) v = 2;
        if (e == 7 && sum <= 3) v = 3;
        if (e == 7 && sum <= 1) v = 1;
      }
      if (r == 2) v -= 1;
      if (r == 1 || r == 3) v -= 2;
    }
  }
  // Each attachment point uses up one valence: bits 0xC0 set both flags and take off two.
  uint32_t attach = (a->extraWord1 >> kShiftRGroupAtch) & 3;
  if (attach & 1) --v;
  if (attach & 2) --v;
  return v > 0 ? v : 0;
}

int UpdateAtomHydrogens(Sketch* s, int32_t i) {
  if (!Live(s, i, kObjAtom)) return 1;
  auto* a = SkRec<SkAtom>(s, i);
  if (a->element == kElemResidue) return 1;
  int32_t v = ComputeAtomValence(s, i);
  // With valence 4 and an order sum of 3, one hydrogen is left. A valence of 0 yields no hydrogens
  // and does not raise the exceeded flag.
  int32_t h = v > 0 ? v - a->orderSum : 0;
  a = SkRec<SkAtom>(s, i);
  // Clamped to 127, the largest value the signed byte can hold.
  a->implicitH = static_cast<int8_t>(h > 0 ? (h > 127 ? 127 : h) : 0);
  if (h < 0) {
    Sketch* root = GetRootSketch(s);
    if (root) root->flags |= kSketchValenceExceeded;
  }
  return 1;
}
