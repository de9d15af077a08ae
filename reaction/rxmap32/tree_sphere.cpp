// Growth of the skeleton trees one sphere of neighbours at a time on both
// sides in lock step: tree descriptors, matching of the two sides, the
// candidates of the newest atoms, the new trees, and the solution trees of
// the largest common size.
#include "reaction/rxmap32/skeleton_data.h"

#include "reaction/rxmap32/skeleton_trace.h"
#include "reaction/rxmap32/trace.h"
#include "reaction/rxmap32/wrap_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rxmap {

namespace {

// Position values above this are divided by four in getNVSp: 4000000000 becomes 1000000000. The
// largest unsigned 32-bit value becomes 1073741823, so the limit holds after one shift.
constexpr uint32_t kValueLimit = 2000000000u;
constexpr int kNewSphereCandidates = 60;

// A second bond by which an atom added in this sphere could be attached. atomIndex is the atom
// number minus 1, as in mark; row is the bond row that would be stored there.
struct Alternative {
  int16_t atomIndex;
  int16_t row;
};

// Scratch space shared by the functions that grow the trees. W and C are indexed by atom number,
// posValue by position in a tree's atom list, and the first count elements of work are the new
// trees of the root in hand. runMax is the largest TreLast accepted for that root.
struct SphereWork {
  std::vector<int32_t> W, C;
  std::vector<uint32_t> posValue;
  std::vector<GGSTree> work;  // new trees of one root
  int32_t count = 0;
  bool keep = true;
  int16_t runMax = 0;
  Alternative alt[3] = {};
  int altCount = 0;
};

// One instance for the whole process, which keeps its buffers from call to call. Two searches must
// not run at the same time, since they would overwrite each other's trees.
SphereWork& sw() {
  static SphereWork* s = new SphereWork;
  return *s;
}

// getEnd closes a root by setting lastTree to -1; here that reads as no trees.
int32_t treesOf(const GGSRoot& r) { return r.lastTree > 0 ? r.lastTree : 0; }

// Works in two steps per tree: it computes the tree's descriptor, then lists the adjacency members
// that could be attached at its newest atoms, with one descriptor for each. LVFSTP and LVLSTP
// bound the list entries of a position as a half-open range.
void getNVSp(GGSAtomData& g) {
  TraceScope scope(11, "getNVSp()");
  SphereWork& w = sw();
  SkeletonSearchState& st = skeletonSearch();
  size_t need = static_cast<size_t>(g.natoms) + 2;
  if (w.W.size() < need) {
    w.W.resize(need);
    w.C.resize(need);
  }
  if (w.posValue.size() < need) w.posValue.resize(need);
  for (int r = 0; r < g.VLCNT; ++r) {
    GGSRoot& root = g.roots[static_cast<size_t>(r)];
    for (int t = 0; t < treesOf(root); ++t) {
      GGSTree& tr = root.trees[static_cast<size_t>(t)];
      // A position without candidates keeps -1, which the loops in redNVSp and extTre take as an
      // empty range.
      for (int p = std::max<int>(tr.TreFirst, 0); p < tr.TreLast; ++p)
        tr.LVFSTP[static_cast<size_t>(p)] = tr.LVLSTP[static_cast<size_t>(p)] = -1;
    }
  }
  int32_t c = 0;
  int32_t s = st.sphere;
  bool stop = false;
  // Goes through the first tree of every root, then the second trees, and so on. When the list
  // fills up, the places are thus spread over the roots instead of being used up by the first
  // ones.
  for (int j = 0; !stop; ++j) {
    bool any = false;
    for (int r = 0; r < g.VLCNT && !stop; ++r) {
      GGSRoot& root = g.roots[static_cast<size_t>(r)];
      if (j >= treesOf(root)) continue;
      any = true;
      GGSTree& tr = root.trees[static_cast<size_t>(j)];
      if (tr.TreLast <= 0) continue;
      int R = root.atom;
      for (int a = 0; a <= g.natoms; ++a) w.C[static_cast<size_t>(a)] = 1;
      for (int p = 0; p < tr.TreLast; ++p) {
        int a = tr.atoms[static_cast<size_t>(p)];
        // Atoms of earlier spheres weigh 10000 and those of the newest 9000, so the descriptor
        // depends on where the sphere border lies. A value of 2 gives 20000 squared or 18000
        // squared. The product is formed in 64 bits because it can exceed 32.
        int32_t f = static_cast<int32_t>(g.value[static_cast<size_t>(a)] * (p < tr.TreFirst ? 10000 : 9000));
        w.W[static_cast<size_t>(a)] = wrap32(static_cast<int64_t>(f) * f);
      }
      w.W[static_cast<size_t>(R)] = static_cast<int32_t>(g.value[static_cast<size_t>(R)] * 11000);
      // Atoms are appended as the tree grows, so a parent stands before its children. Going
      // backwards, an atom has gathered its whole subtree before it is added to its own parent; a
      // forward pass would lose the deeper atoms.
      for (int p = tr.TreLast - 1; p >= 0; --p) {
        int a = tr.atoms[static_cast<size_t>(p)];
        int par = treeParent(g, tr, a);
        w.W[static_cast<size_t>(par)] = wrap32(static_cast<int64_t>(w.W[static_cast<size_t>(par)]) + w.W[static_cast<size_t>(a)]);
        w.C[static_cast<size_t>(par)] += w.C[static_cast<size_t>(a)];
      }
      uint32_t S = 0;
      for (int p = 0; p < tr.TreLast; ++p) {
        int a = tr.atoms[static_cast<size_t>(p)];
        // The subtree sum is divided by sphere + 1 and multiplied by the number of atoms in the
        // subtree. S adds these up unsigned, so that overflow wraps in a defined way.
        int32_t v = w.W[static_cast<size_t>(a)] / (s + 1);
        v = wrap32(static_cast<int64_t>(w.C[static_cast<size_t>(a)]) * v);
        w.W[static_cast<size_t>(a)] = v;
        S += static_cast<uint32_t>(v);
      }
      tr.TreDescr = wrap32(static_cast<int64_t>(g.value[static_cast<size_t>(R)] * static_cast<double>(S)));
      // The root takes the descriptor as its value, so that the walk below adds it for atoms whose
      // path reaches the root.
      w.W[static_cast<size_t>(R)] = tr.TreDescr;
      for (int k = tr.TreFirst; k < tr.TreLast; ++k) {
        int a = tr.atoms[static_cast<size_t>(k)];
        int32_t x = w.W[static_cast<size_t>(a)];
        int32_t wt = s + 1;
        int cur = a;
        // Walks from a newest atom towards the root over at most s ancestors with falling weight.
        // In sphere 3 the parent counts 4/4, the next ancestor 3/4 and the one after it 2/4. The
        // walk ends early at the root.
        for (int step = 1; step < s + 1;) {
          int p = treeParent(g, tr, cur);
          x = wrap32(static_cast<int64_t>(x) + wrap32(static_cast<int64_t>(w.W[static_cast<size_t>(p)]) * wt) / (s + 1));
          if (p == R || p == 0) break;
          ++step;
          --wt;
          cur = p;
        }
        uint32_t ux = static_cast<uint32_t>(x);
        if (ux > kValueLimit) ux >>= 2;
        w.posValue[static_cast<size_t>(k)] = ux;
      }
      for (int k = tr.TreFirst; k < tr.TreLast && !stop; ++k) {
        // A new atom at position 60 or beyond ends the listing for this whole side, not just for
        // this tree.
        if (k >= kNewSphereCandidates) {
          stop = true;
          break;
        }
        int a = tr.atoms[static_cast<size_t>(k)];
        const GGSRoot& ar = g.roots[static_cast<size_t>(a - 1)];
        int32_t startK = c;
        for (int t = 0; t < ar.adjCount && !stop; ++t)
          for (int m = ar.frsAd[t]; m <= ar.lstad[t]; ++m) {
            const AdjMember& mem = g.members[static_cast<size_t>(m)];
            // A member is taken as a whole or not at all: one atom that is already marked in the
            // tree rules it out, which keeps the candidates from closing a ring back into it.
            bool ok = true;
            for (int i = 0; i < mem.k; ++i) {
              int b = g.blist[1][static_cast<size_t>(mem.rows[i])];
              if (tr.mark[static_cast<size_t>(b - 1)] != 0) ok = false;
            }
            if (!ok) continue;
            tr.LVFSTP[static_cast<size_t>(k)] = static_cast<int16_t>(startK);
            g.nivElem[c] = static_cast<int16_t>(m);
            // The mean of the member's own descriptor and the value of the place where it would be
            // attached. The same member thus gets different descriptors at different places.
            g.nivDesc[c] = (mem.descr + w.posValue[static_cast<size_t>(k)]) / 2u;
            ++c;
            if (c >= kNivEntries) {
              stop = true;
              break;
            }
            tr.LVLSTP[static_cast<size_t>(k)] = static_cast<int16_t>(c);
          }
      }
    }
    if (!any) break;
  }
  g.nivCount = c;
}

// Needs nivSvInd as ISOCMB leaves it. Entries are struck out by setting nivElem to -1, not
// removed, so the ranges in LVFSTP and LVLSTP stay valid.
void redNVSp(GGSAtomData& g) {
  TraceScope scope(11, "redNVSp()");
  bool filter = skeletonSearch().memberFilter;
  for (int r = 0; r < g.VLCNT; ++r) {
    GGSRoot& root = g.roots[static_cast<size_t>(r)];
    for (int t = 0; t < treesOf(root); ++t) {
      GGSTree& tr = root.trees[static_cast<size_t>(t)];
      for (int k = std::max<int>(tr.TreFirst, 0); k < tr.TreLast; ++k) {
        int m = 0;
        for (int j = tr.LVFSTP[static_cast<size_t>(k)]; j >= 0 && j < tr.LVLSTP[static_cast<size_t>(k)] && j < g.nivCount; ++j) {
          if (g.nivDesc[g.nivSvInd[j]] == 0) {
            g.nivElem[j] = -1;
          } else if (filter && g.nivElem[j] >= 0) {
            // Once a member with more rows has been seen at this position, later ones with fewer
            // are struck out. Row counts 1, 2, 1, 3 leave 1, 2 and 3; the largest count starts
            // again at 0 for the next position.
            int k2 = g.members[static_cast<size_t>(g.nivElem[j])].k;
            if (k2 < m)
              g.nivElem[j] = -1;
            else
              m = k2;
          }
        }
      }
    }
  }
}

// Starts a child tree. TreFirst and TreLast both begin at the parent's end, so that the atoms
// addMem appends form the newest sphere of the child.
void cpyTre(GGSTree& w, const GGSTree& o, int n) {
  w.TreFirst = o.TreLast;
  w.TreLast = o.TreLast;
  std::copy(o.mark.begin(), o.mark.begin() + n + 1, w.mark.begin());
  std::copy(o.atoms.begin(), o.atoms.begin() + n + 1, w.atoms.begin());
}

// Unlike cpyTre this keeps TreFirst, so the copy has the same newest sphere as the original.
// Returns 1 and copies nothing when the tree has no atoms.
int dupTre(GGSTree& w, const GGSTree& t, int n) {
  if (t.TreLast < 1) return 1;
  w.TreFirst = t.TreFirst;
  w.TreLast = t.TreLast;
  w.TreDescr = t.TreDescr;
  std::copy(t.mark.begin(), t.mark.begin() + n + 1, w.mark.begin());
  std::copy(t.atoms.begin(), t.atoms.begin() + n + 1, w.atoms.begin());
  return 0;
}

// Two members joined in one step may share an atom. The first one attaches it; the bond of the
// second is noted as an alternative, up to three. oldMark, the parent's marks, tells such an atom
// from one that was in the tree before this sphere.
void addMem(const GGSAtomData& g, GGSTree& w, const std::vector<int16_t>& oldMark, int m) {
  SphereWork& s = sw();
  const AdjMember& mem = g.members[static_cast<size_t>(m)];
  for (int i = 0; i < mem.k; ++i) {
    int b = mem.rows[i];
    int a = g.blist[1][static_cast<size_t>(b)];
    if (w.mark[static_cast<size_t>(a - 1)] == 0) {
      if (w.TreLast >= g.natoms) continue;
      w.atoms[static_cast<size_t>(w.TreLast)] = static_cast<int16_t>(a);
      w.mark[static_cast<size_t>(a - 1)] = static_cast<int16_t>(b);
      ++w.TreLast;
    } else if (oldMark[static_cast<size_t>(a - 1)] == 0 && s.altCount < 3) {
      s.alt[s.altCount++] = {static_cast<int16_t>(a - 1), static_cast<int16_t>(b)};
    }
  }
}

// A tree that has grown may fall short of the root's largest by up to the tolerance; one that has
// not grown must reach it. With runMax 10 and tolerance 2, growth from 5 to 8 is kept and growth
// from 5 to 7 is not.
bool keepRule(int16_t L, int16_t L0) {
  SphereWork& s = sw();
  int16_t tol = skeletonSearch().tolerance;
  if (L > L0 && s.runMax - L <= tol) {
    s.runMax = std::max(s.runMax, L);
    return true;
  }
  if (L >= s.runMax) {
    s.runMax = L;
    return true;
  }
  return false;
}

// Makes one new tree for each remaining candidate of the newest atoms, with that single member
// attached. A rejected tree is overwritten by the next one because count does not move. The caller
// must leave a free place in work; 1 is returned when the last one is used.
int32_t extTre(GGSAtomData& g, const GGSTree& o) {
  SphereWork& s = sw();
  int32_t T = g.treesPerRoot;
  for (int k = std::max<int>(o.TreFirst, 0); k < o.TreLast; ++k)
    for (int j = o.LVFSTP[static_cast<size_t>(k)]; j >= 0 && j < o.LVLSTP[static_cast<size_t>(k)] && j < g.nivCount; ++j) {
      if (g.nivElem[j] < 0) continue;
      GGSTree& w = s.work[static_cast<size_t>(s.count)];
      cpyTre(w, o, g.natoms);
      w.TreDescr = static_cast<int32_t>(g.nivDesc[g.nivSvInd[j]]);
      s.altCount = 0;
      addMem(g, w, o.mark, g.nivElem[j]);
      if (keepRule(w.TreLast, o.TreLast)) {
        ++s.count;
        if (s.count >= T) return 1;
      }
    }
  return 0;
}

// Stores the new trees over the old ones. While keep holds, old trees of size MSIZGE met on the
// way are passed over, with TreLast made negative so that they grow no further. With MSIZGE 12,
// old sizes 12 and 9 and two new trees, the 12 stays at index 0 and the new trees go to 1 and 2.
void putTre(GGSAtomData& g, GGSRoot& root) {
  SphereWork& s = sw();
  SkeletonSearchState& st = skeletonSearch();
  int32_t T = g.treesPerRoot;
  int i = 0;
  int oldLast = treesOf(root);
  for (int q = 0; q < s.count; ++q) {
    const GGSTree& p = s.work[static_cast<size_t>(q)];
    if (p.TreLast <= 0) continue;
    if (s.keep) {
      while (i < oldLast && root.trees[static_cast<size_t>(i)].TreSize == st.MSIZGE) {
        GGSTree& old = root.trees[static_cast<size_t>(i)];
        if (old.TreLast == 0) break;
        if (old.TreLast > 0) old.TreLast = static_cast<int16_t>(-old.TreLast);
        ++i;
        if (i >= T) {
          root.lastTree = static_cast<int16_t>(i);
          return;
        }
      }
    }
    GGSTree& dst = root.trees[static_cast<size_t>(i)];
    dst.TreFirst = p.TreFirst;
    dst.TreLast = p.TreLast;
    std::copy(p.mark.begin(), p.mark.begin() + g.natoms + 1, dst.mark.begin());
    std::copy(p.atoms.begin(), p.atoms.begin() + g.natoms + 1, dst.atoms.begin());
    // The size is the sum of the atom weights with the root's own included, so it can differ from
    // TreLast, which counts positions.
    int size = root.weight;
    for (int k = 0; k < p.TreLast; ++k) size += g.roots[static_cast<size_t>(p.atoms[static_cast<size_t>(k)] - 1)].weight;
    dst.TreSize = static_cast<int16_t>(size);
    ++i;
    if (i >= T) break;
  }
  root.lastTree = static_cast<int16_t>(i);
}

// First handles the roots named in the store, where several members are attached at once, then the
// remaining roots with single members. New trees are built in work and written back per root,
// because the old trees are still being read until then.
void newTrSp(GGSAtomData& g) {
  TraceScope scope(12, "newTrSp()");
  SphereWork& s = sw();
  SkeletonSearchState& st = skeletonSearch();
  int32_t T = g.treesPerRoot;
  size_t need = static_cast<size_t>(g.natoms) + 2;
  // Sized once and not changed during growth, so the references into work stay valid. treesPerRoot
  // must not be larger than kTreesPerRoot.
  if (s.work.size() < static_cast<size_t>(kTreesPerRoot)) s.work.resize(kTreesPerRoot);
  for (GGSTree& t : s.work)
    if (t.mark.size() < need) {
      t.mark.resize(need, 0);
      t.atoms.resize(need, 0);
    }
  std::fill(g.rootWork.begin(), g.rootWork.end(), 0);
  s.keep = true;
  s.runMax = 0;
  while (g.storeCount > 0) {
    s.count = 0;
    int cur = -1;
    bool full = false;
    for (int e = 0; e < g.storeCount && !full; ++e) {
      const TreeStoreEntry& se = g.store[e];
      const CombTree& ct = g.comb[se.trecnt];
      int root = ct.AtID;
      if (g.rootWork[static_cast<size_t>(root)] != 0) continue;
      // The first entry of a root not yet done sets the root for this round; entries of other
      // roots wait for a later round. When cur stays -1, the store is used up and the loop ends.
      if (cur < 0) cur = root;
      if (root != cur) continue;
      GGSRoot& rr = g.roots[static_cast<size_t>(root)];
      const GGSTree& o = rr.trees[static_cast<size_t>(ct.TreID)];
      if (o.TreLast <= 0) continue;
      int chosen[7], nc = 0;
      for (int l = 0; l < 7 && se.LevComb[l] != 0; ++l)
        if (se.LevComb[l] == '1') chosen[nc++] = l;
      GGSTree& w = s.work[static_cast<size_t>(s.count)];
      cpyTre(w, o, g.natoms);
      w.TreDescr = se.Descr;
      s.altCount = 0;
      // AdjComb has one digit per chosen level: "101" in LevComb chooses levels 0 and 2, served by
      // AdjComb[0] and AdjComb[1]. Going backwards lets the last level attach a shared atom, while
      // the bonds of the others become alternatives.
      for (int k = nc - 1; k >= 0; --k) {
        int e2 = se.AdjComb[k] - '0';
        int lev = chosen[k];
        if (e2 < 0 || e2 > 7) continue;
        int tp = ct.FrstPos + ct.LevAt[lev][e2];
        if (tp < 0 || tp >= kTrePos) continue;
        int niv = g.trePos[tp][0];
        if (niv < 0 || niv >= g.nivCount || g.nivElem[niv] < 0) continue;
        addMem(g, w, o.mark, g.nivElem[niv]);
      }
      // Once a larger tree exists, the old ones of size MSIZGE need not be preserved. The flag
      // stays off for the later roots of this side too.
      if (w.TreLast > st.MSIZGE) s.keep = false;
      if (keepRule(w.TreLast, o.TreLast)) {
        ++s.count;
        if (s.count >= T) {
          full = true;
          break;
        }
        // Each alternative gives a copy with one atom hung on its other bond; alternatives are not
        // combined with each other.
        for (int a = 0; a < s.altCount; ++a) {
          GGSTree& d = s.work[static_cast<size_t>(s.count)];
          if (dupTre(d, w, g.natoms) != 0) continue;
          d.mark[static_cast<size_t>(s.alt[a].atomIndex)] = s.alt[a].row;
          ++s.count;
          if (s.count >= T) {
            full = true;
            break;
          }
        }
      }
    }
    if (cur < 0) break;
    GGSRoot& rr = g.roots[static_cast<size_t>(cur)];
    // The test on count guarantees the free place that extTre needs.
    for (int t = 0; t < treesOf(rr) && s.count < T; ++t)
      if (rr.trees[static_cast<size_t>(t)].TreLast > 0 && extTre(g, rr.trees[static_cast<size_t>(t)]) == 1) break;
    if (st.MSIZGE < s.runMax) s.keep = false;
    if (s.count > 0) putTre(g, rr);
    g.rootWork[static_cast<size_t>(cur)] = 1;
    s.runMax = 0;
  }
  for (int r = 0; r < g.VLCNT; ++r) {
    if (g.rootWork[static_cast<size_t>(r)] != 0) continue;
    GGSRoot& rr = g.roots[static_cast<size_t>(r)];
    s.runMax = 0;
    s.count = 0;
    for (int t = 0; t < treesOf(rr); ++t)
      if (rr.trees[static_cast<size_t>(t)].TreLast > 0 && extTre(g, rr.trees[static_cast<size_t>(t)]) == 1) break;
    if (st.MSIZGE < s.runMax) s.keep = false;
    // Called even when no tree was made; lastTree then becomes 0 and the root has nothing to grow
    // in the next sphere.
    putTre(g, rr);
  }
}

// Removes repeated pairs of root and tree in place, keeping the first of each: (3,0), (5,1), (3,0)
// becomes (3,0), (5,1).
void uniSol(GGSAtomData& g) {
  int n = 0;
  for (int i = 0; i < g.solTreeCount; ++i) {
    bool seen = false;
    for (int k = 0; k < n && !seen; ++k)
      seen = g.solTree[k][0] == g.solTree[i][0] && g.solTree[k][1] == g.solTree[i][1];
    if (seen) continue;
    g.solTree[n][0] = g.solTree[i][0];
    g.solTree[n][1] = g.solTree[i][1];
    ++n;
  }
  g.solTreeCount = static_cast<int16_t>(n);
}

void collectSolutions(GGSAtomData& g) {
  int16_t M = skeletonSearch().MSIZGE;
  // Index of the last tree of size M for each root, or -1 when there is none.
  std::vector<int> v(static_cast<size_t>(g.VLCNT), -1);
  for (int r = 0; r < g.VLCNT; ++r) {
    const GGSRoot& root = g.roots[static_cast<size_t>(r)];
    for (int t = 0; t < treesOf(root); ++t)
      if (root.trees[static_cast<size_t>(t)].TreSize == M) v[static_cast<size_t>(r)] = t;
  }
  // Takes one tree per root and turn, so that a full solution list still holds trees from many
  // roots. A root with last index v has v + 1 turns.
  for (int m = 1; m < 1500; ++m) {
    bool any = false;
    for (int r = 0; r < g.VLCNT; ++r) {
      int vr = v[static_cast<size_t>(r)];
      if (vr < 0 || m > vr + 1) continue;
      any = true;
      int idx = solutionTurnTree(vr, m);
      const GGSRoot& root = g.roots[static_cast<size_t>(r)];
      if (root.trees[static_cast<size_t>(idx)].TreSize != M || g.MASZA[static_cast<size_t>(r)] != M) continue;
      if (g.solTreeCount >= kSolutionTrees) return;
      // At most seven trees of a root are recorded, while solCount keeps counting beyond that.
      if (g.solCount[static_cast<size_t>(r)] < 7) {
        g.solTree[g.solTreeCount][0] = static_cast<int16_t>(r);
        g.solTree[g.solTreeCount][1] = static_cast<int16_t>(idx);
        ++g.solTreeCount;
      }
      ++g.solCount[static_cast<size_t>(r)];
    }
    if (!any) break;
  }
}

// Compares each live educt tree with the product trees, retires those without a partner and
// decides whether growth goes on. Returns 1 to stop, when on either side no root's smallest
// matched size has grown since the last sphere, else 0.
int32_t getEnd() {
  SkeletonSearchState& st = skeletonSearch();
  GGSAtomData& E = ggsEduct();
  GGSAtomData& P = ggsProduct();
  for (GGSAtomData* g : {&E, &P}) {
    // The minima of the last sphere become the old ones before the new are reset. 10000 means that
    // no match has been found yet and is turned into 0 after the comparison.
    std::swap(g->MISZA, g->MISZAold);
    if (st.endFirstCall) std::fill(g->MISZAold.begin(), g->MISZAold.end(), 0);
    for (int r = 0; r < g->VLCNT; ++r) {
      g->MASZA[static_cast<size_t>(r)] = 0;
      g->MISZA[static_cast<size_t>(r)] = 10000;
    }
  }
  st.endFirstCall = false;
  for (int j = 0; j < E.VLCNT; ++j) {
    GGSRoot& rj = E.roots[static_cast<size_t>(j)];
    for (int q = 0; q < treesOf(rj); ++q) {
      GGSTree& tq = rj.trees[static_cast<size_t>(q)];
      if (tq.TreLast <= 0) continue;
      for (int l = 0; l < P.VLCNT; ++l) {
        GGSRoot& rl = P.roots[static_cast<size_t>(l)];
        for (int s = 0; s < treesOf(rl); ++s) {
          GGSTree& ts = rl.trees[static_cast<size_t>(s)];
          if (!treesMatch(tq, ts)) continue;
          // Adding 1000 to TreFirst marks a matched tree without extra storage, so tree positions
          // must stay below 1000. The test keeps a tree with several partners from being marked
          // twice; the loop below takes the mark off again.
          if (tq.TreFirst < 1000) tq.TreFirst = static_cast<int16_t>(tq.TreFirst + 1000);
          if (ts.TreFirst < 1000) ts.TreFirst = static_cast<int16_t>(ts.TreFirst + 1000);
          int16_t z = tq.TreSize;
          E.MASZA[static_cast<size_t>(j)] = std::max(E.MASZA[static_cast<size_t>(j)], z);
          E.MISZA[static_cast<size_t>(j)] = std::min(E.MISZA[static_cast<size_t>(j)], z);
          P.MASZA[static_cast<size_t>(l)] = std::max(P.MASZA[static_cast<size_t>(l)], z);
          P.MISZA[static_cast<size_t>(l)] = std::min(P.MISZA[static_cast<size_t>(l)], z);
        }
      }
    }
  }
  for (GGSAtomData* g : {&E, &P})
    for (int r = 0; r < g->VLCNT; ++r) {
      if (g->MISZA[static_cast<size_t>(r)] > 9000) g->MISZA[static_cast<size_t>(r)] = 0;
      GGSRoot& root = g->roots[static_cast<size_t>(r)];
      for (int t = 0; t < treesOf(root); ++t) {
        GGSTree& tr = root.trees[static_cast<size_t>(t)];
        if (tr.TreFirst >= 1000)
          tr.TreFirst = static_cast<int16_t>(tr.TreFirst - 1000);
        else
          tr.TreLast = static_cast<int16_t>(-std::abs(tr.TreLast));
      }
    }
  // MSIZLC is the largest matched size of this sphere, MSIZGE the largest of the spheres so far. A
  // new maximum makes the solutions collected at the smaller size worthless, so both lists are
  // emptied.
  st.MSIZLC = 0;
  for (int j = 0; j < E.VLCNT; ++j) st.MSIZLC = std::max(st.MSIZLC, E.MASZA[static_cast<size_t>(j)]);
  bool newMax = false;
  for (int j = 0; j < E.VLCNT; ++j)
    if (E.MASZA[static_cast<size_t>(j)] > st.MSIZGE) {
      st.MSIZGE = E.MASZA[static_cast<size_t>(j)];
      for (GGSAtomData* g : {&E, &P}) {
        g->solTreeCount = 0;
        std::fill(g->solCount.begin(), g->solCount.end(), 0);
      }
      newMax = true;
    }
  if (traceOn(14))
    tracePrintf(" \n------- getGGSEnd  Sphere#:%d   MSIZLC:%d   MSIZGE:%d \n", st.sphere, st.MSIZLC, st.MSIZGE);
  bool grows[2] = {false, false};
  int side = 0;
  for (GGSAtomData* g : {&E, &P}) {
    for (int r = 0; r < g->VLCNT; ++r) {
      if (g->MISZAold[static_cast<size_t>(r)] < g->MISZA[static_cast<size_t>(r)])
        grows[side] = true;
      else if (st.MSIZLC >= st.MSIZGE)
        g->roots[static_cast<size_t>(r)].lastTree = -1;
    }
    ++side;
  }
  if (!grows[0] || !grows[1]) return 1;
  collectSolutions(E);
  collectSolutions(P);
  // Without a new maximum the lists still hold pairs from earlier spheres, which may have been
  // collected again. After a new maximum they started empty and cannot hold duplicates.
  if (!newMax) {
    uniSol(E);
    uniSol(P);
  }
  if (traceOn(14) && traceLevel(14) > 1) {
    traceVector(E.MASZA.data(), E.VLCNT, "MASZAE", 0);
    traceVector(P.MASZA.data(), P.VLCNT, "MASZAP", 0);
    traceVector(E.MISZA.data(), E.VLCNT, "MISZAE", 0);
    traceVector(E.MISZAold.data(), E.VLCNT, "MISZAE_old", 0);
    traceVector(P.MISZA.data(), P.VLCNT, "MISZAP", 0);
    traceVector(P.MISZAold.data(), P.VLCNT, "MISZAP_old", 0);
  }
  if (traceOn(14)) traceSolutionTrees();
  return 0;
}

// The candidate lists of one side: their members, then their descriptors.
void traceNiv(const GGSAtomData& g, const char* elements, const char* descriptors) {
  traceVector(g.nivElem, g.nivCount, elements, 0);
  if (descriptors) {
    std::vector<int32_t> d(g.nivDesc, g.nivDesc + g.nivCount);
    traceLongVector(d.data(), g.nivCount, descriptors, 0);
  }
}

}  // namespace

// Falls from 5 in sphere 1 to 1 in sphere 5 and stays at 1 from there on.
int16_t growthTolerance(int32_t sphere) { return static_cast<int16_t>(std::max(1, 6 - sphere)); }

// The descriptors may differ by up to 2. The difference is wrapped to 32 bits like the descriptors
// themselves, so values on both sides of the overflow point still count as close.
bool treesMatch(const GGSTree& educt, const GGSTree& product) {
  if (educt.TreLast <= 0 || product.TreLast != educt.TreLast) return false;
  int32_t diff = wrap32(static_cast<int64_t>(educt.TreDescr) - product.TreDescr);
  return diff > -3 && diff < 3;
}

// Alternates between the end and the start of the range 0 to v. For v = 4 the turns 1 to 5 give 4,
// 0, 3, 1, 2, so turns 1 to v + 1 visit each tree once.
int32_t solutionTurnTree(int32_t v, int32_t m) { return (m % 2 == 1) ? v - (m - 1) / 2 : m / 2 - 1; }

int32_t treeSphere() {
  TraceScope scope(10, "treeSphere()");
  SkeletonSearchState& st = skeletonSearch();
  GGSAtomData& E = ggsEduct();
  GGSAtomData& P = ggsProduct();
  st.MSIZGE = 0;
  st.sphere = 0;
  st.endFirstCall = true;
  E.solTreeCount = P.solTreeCount = 0;
  std::fill(E.solCount.begin(), E.solCount.end(), 0);
  std::fill(P.solCount.begin(), P.solCount.end(), 0);
  int32_t T = std::min(E.treesPerRoot, kTreesPerRoot);
  for (;;) {
    ++st.sphere;
    st.tolerance = growthTolerance(st.sphere);
    // The division is in whole numbers: with T = 300 the limit is 3, and the filter of redNVSp
    // acts from sphere 4 on.
    st.memberFilter = !(st.sphere <= T / 150 + 1);
    if (traceOn(10))
      tracePrintf("\n treeSphere - ================================ - NEW SPHAERE: %d\n", st.sphere);
    getNVSp(E);
    getNVSp(P);
    if (traceOn(10)) {
      traceSkeleton(E, "EDUCT", "+--++");
      traceSkeleton(P, "PRODUCT", "+--++");
    }
    // getEnd stands first so that it runs even when a candidate list is empty, since it also
    // retires trees and collects solutions. It needs the descriptors that getNVSp has just
    // computed.
    if (getEnd() == 1 || E.nivCount == 0 || P.nivCount == 0) break;
    if (traceOn(10) && traceLevel(10) > 1) {
      traceNiv(E, "edNIV Ele", "edNIV Descr");
      traceNiv(P, "prNIV Ele", "prNIV Descr");
    }
    // The order is fixed: redNVSp reads the index that ISOCMB leaves, and newTrSp must see the
    // struck-out candidates and the store entries before it replaces the trees.
    ISOCMB(E.nivCount, E.nivDesc, E.nivSvInd, P.nivCount, P.nivDesc, P.nivSvInd, 10);
    redNVSp(E);
    redNVSp(P);
    if (traceOn(10)) {
      traceNiv(E, "red NIVE", nullptr);
      traceNiv(P, "red NIVP", nullptr);
    }
    conectTre();
    newTrSp(E);
    newTrSp(P);
  }
  if (traceOn(10)) {
    traceSkeleton(E, "EDUCT", "+--++");
    traceSkeleton(P, "PRODUCT", "+--++");
  }
  // Runs however the loop ended; a non-zero result is traced and handed to the caller.
  int32_t r = skeRes();
  if (r != 0) traceError("treeSphere()", r);
  return r;
}

}  // namespace rxmap
