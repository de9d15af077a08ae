// From the solution trees of both sides to atom correspondences: trees of
// equal descriptor are paired, their atoms matched leaf by leaf through
// position descriptors and then up the parent links, symmetric leaves tried
// swapped, and every complete correspondence priced into the solution table.
#include "reaction/rxmap32/skeleton_data.h"

#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/trace.h"
#include "reaction/rxmap32/wrap_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rxmap {

namespace {

// Slots are filled from 1, so at most 31 product trees of a block are held at once, the same
// ceiling that skeletonBlockLimit applies.
constexpr int kProductSlots = 32;
constexpr uint32_t kValueLimit = 2000000000u;
constexpr int kSwapPairs = 5;

// pos is indexed by place in the tree's atoms list, anc by atom number. anc is 1 for an atom that
// has a child in the tree, the root included, and 0 for leaves.
struct TreeDescriptors {
  std::vector<uint32_t> pos;
  std::vector<int16_t> anc;
};

// Scratch shared by the functions below, so a nested use would overwrite a running one. pe and pp
// are parallel and valid up to count; bestE and bestP keep the cheapest correspondence while
// treMap tries swaps.
struct ResultWork {
  std::vector<uint32_t> sq;
  std::vector<int16_t> sub;
  TreeDescriptors ed;
  TreeDescriptors pr[kProductSlots];
  std::vector<int16_t> usedE, stE, stP;
  std::vector<int16_t> pe, pp, bestE, bestP;
  int32_t count = 0;
};

ResultWork& rw() {
  static ResultWork* w = new ResultWork;
  return *w;
}

// Buffers only grow, so entries beyond the current molecule may be left over from an earlier one.
void sizeSlot(TreeDescriptors& d, size_t n) {
  if (d.pos.size() < n) d.pos.resize(n);
  if (d.anc.size() < n) d.anc.resize(n);
}

// Sweeps the atoms list for start values, backwards for sums towards the root, then climbs from
// each atom to get its position value. Parents must stand before their children in the list, since
// the backward sweep adds an atom's total to its parent once and expects it to be complete. It
// also rewrites t.TreDescr.
void treDesc(const GGSAtomData& g, GGSTree& t, const GGSRoot& root, TreeDescriptors& out) {
  ResultWork& w = rw();
  int R = root.atom;
  uint32_t w0 = static_cast<uint32_t>(skeletonSearch().sphere + 1);
  size_t n = static_cast<size_t>(g.natoms) + 2;
  if (w.sq.size() < n) {
    w.sq.resize(n);
    w.sub.resize(n);
  }
  sizeSlot(out, n);
  for (int a = 0; a <= g.natoms; ++a) {
    w.sub[static_cast<size_t>(a)] = 1;
    out.anc[static_cast<size_t>(a)] = 0;
  }
  int L = std::abs(t.TreLast);
  for (int p = 0; p < L; ++p) {
    int a = t.atoms[static_cast<size_t>(p)];
    // Atoms before TreFirst are scaled by 10000, the later ones by 9000, so one element value
    // gives different squares in the two parts of the tree. Overflow wraps the same way on both
    // sides, which keeps equal atoms comparable.
    int32_t f = static_cast<int32_t>(g.value[static_cast<size_t>(a)] * (p < t.TreFirst ? 10000 : 9000));
    w.sq[static_cast<size_t>(a)] = static_cast<uint32_t>(wrap32(static_cast<int64_t>(f) * f));
  }
  w.sq[static_cast<size_t>(R)] = static_cast<uint32_t>(static_cast<int32_t>(g.value[static_cast<size_t>(R)] * 11000));
  for (int p = L - 1; p >= 0; --p) {
    int a = t.atoms[static_cast<size_t>(p)];
    int par = treeParent(g, t, a);
    out.anc[static_cast<size_t>(par)] = 1;
    w.sq[static_cast<size_t>(par)] += w.sq[static_cast<size_t>(a)];
    w.sub[static_cast<size_t>(par)] = wrap16(w.sub[static_cast<size_t>(par)] + w.sub[static_cast<size_t>(a)]);
  }
  uint32_t S = 0;
  for (int p = 0; p < L; ++p) {
    int a = t.atoms[static_cast<size_t>(p)];
    // The sum is divided by sphere + 1 and multiplied by the subtree size, where a leaf counts 1.
    // S leaves out the root, whose element value enters as a factor of TreDescr instead.
    uint32_t v = w.sq[static_cast<size_t>(a)] / w0;
    v *= static_cast<uint32_t>(w.sub[static_cast<size_t>(a)]);
    w.sq[static_cast<size_t>(a)] = v;
    S += v;
  }
  t.TreDescr = wrap32(static_cast<int64_t>(g.value[static_cast<size_t>(R)] * static_cast<double>(S)));
  w.sq[static_cast<size_t>(R)] = static_cast<uint32_t>(t.TreDescr);
  for (int i = 0; i < L; ++i) {
    int a = t.atoms[static_cast<size_t>(i)];
    uint32_t D = w.sq[static_cast<size_t>(a)];
    // Nearer ancestors count more. With sphere 3, w0 is 4 and the climb has up to three steps: the
    // atom's own value, plus 4/4 of its parent, 3/4 of the next and 2/4 of the third.
    uint32_t wt = w0;
    int cur = a;
    for (uint32_t step = 1; step < w0; ++step) {
      int A = treeParent(g, t, cur);
      D += (w.sq[static_cast<size_t>(A)] * wt) / w0;
      --wt;
      if (A == R || A == 0) break;
      cur = A;
    }
    // Large sums are quartered, which leaves at most 1073741823. Both sides follow the same rule,
    // so treMap can still compare positions for equality.
    if (D > kValueLimit) D >>= 2;
    out.pos[static_cast<size_t>(i)] = D;
  }
}

// A full list is left unchanged and gives false; treMap sizes the lists at the larger atom count
// plus 2.
bool append(int16_t e, int16_t p) {
  ResultWork& w = rw();
  if (w.count >= static_cast<int32_t>(w.pe.size())) return false;
  w.pe[static_cast<size_t>(w.count)] = e;
  w.pp[static_cast<size_t>(w.count)] = p;
  ++w.count;
  return true;
}

// Climbs from every leaf pair to the roots; 0, or 1/2/3 as treMap.
int32_t parentWalk(const GGSAtomData& E, const GGSAtomData& P, const GGSTree& T, const GGSTree& U,
                   int Re, int Rp, int nLeaf) {
  ResultWork& w = rw();
  for (int i = 0; i < nLeaf; ++i) {
    int x = w.pe[static_cast<size_t>(i)], y = w.pp[static_cast<size_t>(i)];
    for (int steps = 0;; ++steps) {
      // Bounds the climb when the parent links do not arrive at a root.
      if (steps > 100) return 3;
      int px = treeParent(E, T, x), py = treeParent(P, U, y);
      // Paired leaves must lie equally deep: 1 means the educt climb reached its root first, 2 the
      // product climb.
      if (px == Re) {
        if (py != Rp) return 1;
        break;
      }
      if (py == Rp) return 2;
      if (px == 0 || py == 0) return 1;
      // Parents already paired from another leaf are passed over. If only one of the two is taken,
      // nothing is added, and the gap shows up in treMap's count check.
      if (w.stE[static_cast<size_t>(px)] >= -2 && w.stP[static_cast<size_t>(py)] >= -2) {
        append(static_cast<int16_t>(px), static_cast<int16_t>(py));
        w.stE[static_cast<size_t>(px)] = w.stP[static_cast<size_t>(py)] = -4;
      }
      x = px;
      y = py;
    }
    // Every atom but the root has its partner, so the remaining leaves can add nothing.
    if (w.count == T.TreLast) break;
  }
  return 0;
}

// Returns 0 with the cheapest correspondence in pe and pp, the root pair included. Otherwise 1 to
// 3 come from parentWalk, 1 also stands for a product atom number out of range, and 4 means that
// some atoms stayed unpaired. The caller must load w.usedE with the educt's anc flags first.
int32_t treMap(const GGSAtomData& E, const GGSAtomData& P, const GGSRoot& re, const GGSRoot& rp,
               const GGSTree& T, const GGSTree& U, const TreeDescriptors& dT,
               const TreeDescriptors& dU, int32_t& cost, int16_t& type) {
  ResultWork& w = rw();
  int Re = re.atom, Rp = rp.atom;
  size_t nE = static_cast<size_t>(E.natoms) + 2, nP = static_cast<size_t>(P.natoms) + 2;
  w.stE.assign(nE, 0);
  w.stP.assign(nP, 0);
  size_t cap = static_cast<size_t>(std::max(E.natoms, P.natoms)) + 2;
  w.pe.assign(cap, 0);
  w.pp.assign(cap, 0);
  w.count = 0;
  // States: -2 is a parent waiting for its partner, 0 a free leaf, 1 to 10 a free leaf in a swap
  // pair, -3 a paired leaf and -4 a paired parent. This must run before the swap search, which
  // sets usedE for leaves too.
  for (int a = 0; a <= E.natoms; ++a) w.stE[static_cast<size_t>(a)] = w.usedE[static_cast<size_t>(a)] ? -2 : 0;
  for (int a = 0; a <= P.natoms; ++a) w.stP[static_cast<size_t>(a)] = dU.anc[static_cast<size_t>(a)] ? -2 : 0;
  int16_t swapList[2 * kSwapPairs + 1] = {};
  int16_t swapPair[2 * kSwapPairs + 1];
  std::fill(std::begin(swapPair), std::end(swapPair), static_cast<int16_t>(-1));
  int g = 0;
  // Collects disjoint pairs of educt leaves whose position values differ by at most 1. A sixth
  // pair ends the search but is not stored.
  for (int q = 0; q + 1 < T.TreLast && g < kSwapPairs + 1; ++q) {
    int a = T.atoms[static_cast<size_t>(q)];
    if (w.usedE[static_cast<size_t>(a)]) continue;
    w.usedE[static_cast<size_t>(a)] = 1;
    for (int k = q + 1; k < T.TreLast; ++k) {
      int b = T.atoms[static_cast<size_t>(k)];
      if (w.usedE[static_cast<size_t>(b)]) continue;
      int64_t diff = static_cast<int64_t>(dT.pos[static_cast<size_t>(k)]) - dT.pos[static_cast<size_t>(q)];
      if (diff < -1 || diff > 1) continue;
      w.usedE[static_cast<size_t>(b)] = 1;
      ++g;
      if (g > kSwapPairs) break;
      swapList[2 * g - 1] = static_cast<int16_t>(a);
      swapList[2 * g] = static_cast<int16_t>(b);
      break;
    }
  }
  int nSwap = std::min(g, kSwapPairs);
  // Tags each swap leaf with its place in swapList, so the pairing loop can note in swapPair where
  // that leaf landed in pe.
  for (int s = 1; s <= 2 * nSwap; ++s) w.stE[static_cast<size_t>(swapList[s])] = static_cast<int16_t>(s);
  for (int a = T.TreLast - 1; a >= 0 && w.count < T.TreLast; --a) {
    int x = T.atoms[static_cast<size_t>(a)];
    if (w.stE[static_cast<size_t>(x)] < 0) continue;
    for (int j = U.TreLast - 1; j >= 0; --j) {
      int y = U.atoms[static_cast<size_t>(j)];
      // Pairing needs exactly equal position values, unlike the tolerance of 1 used to find swap
      // pairs.
      if (w.stP[static_cast<size_t>(y)] < 0 || dU.pos[static_cast<size_t>(j)] != dT.pos[static_cast<size_t>(a)]) continue;
      int st = w.stE[static_cast<size_t>(x)];
      if (st >= 1 && st <= 2 * kSwapPairs) swapPair[st] = static_cast<int16_t>(w.count);
      append(static_cast<int16_t>(x), static_cast<int16_t>(y));
      w.stE[static_cast<size_t>(x)] = w.stP[static_cast<size_t>(y)] = -3;
      break;
    }
  }
  // Leaf pairs fill the places below nLeaf, so a swap trial can keep them and rebuild only the
  // parents behind them.
  int nLeaf = w.count;
  int32_t r = parentWalk(E, P, T, U, Re, Rp, nLeaf);
  if (r != 0) return r;
  if (w.count != T.TreLast || w.count != U.TreLast) return 4;
  append(static_cast<int16_t>(Re), static_cast<int16_t>(Rp));
  cost = solCost(&E.mol, &P.mol, w.pe.data(), w.pp.data(), w.count, &type);
  int32_t bestCount = w.count;
  w.bestE.assign(w.pe.begin(), w.pe.begin() + w.count);
  w.bestP.assign(w.pp.begin(), w.pp.begin() + w.count);
  // Greedy: an exchange is kept only if strictly cheaper, and the next one builds on it. Five
  // pairs thus cost at most 6 pricings, not the 32 of every combination.
  for (int s = 1; s <= nSwap; ++s) {
    int ia = swapPair[2 * s - 1], ib = swapPair[2 * s];
    if (ia < 0 || ib < 0) continue;
    // Start from the best correspondence so far with this pair exchanged.
    std::copy(w.bestE.begin(), w.bestE.begin() + nLeaf, w.pe.begin());
    std::copy(w.bestP.begin(), w.bestP.begin() + nLeaf, w.pp.begin());
    std::swap(w.pe[static_cast<size_t>(ia)], w.pe[static_cast<size_t>(ib)]);
    // Frees the paired parents for a new climb; leaf states stay, as the same leaves are in use.
    for (auto* v : {&w.stE, &w.stP})
      for (int16_t& x : *v)
        if (x == -4) x = -2;
    w.count = nLeaf;
    // A failed climb ends all further trials, and the best correspondence so far stands.
    if (parentWalk(E, P, T, U, Re, Rp, nLeaf) != 0 || w.count != T.TreLast || w.count != U.TreLast) break;
    append(static_cast<int16_t>(Re), static_cast<int16_t>(Rp));
    int16_t t2 = 0;
    int32_t c2 = solCost(&E.mol, &P.mol, w.pe.data(), w.pp.data(), w.count, &t2);
    if (c2 < cost) {
      cost = c2;
      type = t2;
      bestCount = w.count;
      w.bestE.assign(w.pe.begin(), w.pe.begin() + w.count);
      w.bestP.assign(w.pp.begin(), w.pp.begin() + w.count);
    }
  }
  w.count = bestCount;
  std::copy(w.bestE.begin(), w.bestE.begin() + bestCount, w.pe.begin());
  std::copy(w.bestP.begin(), w.bestP.begin() + bestCount, w.pp.begin());
  for (int i = 0; i < w.count; ++i)
    if (w.pp[static_cast<size_t>(i)] > P.natoms) return 1;
  return 0;
}

int32_t blockLimit(const GGSAtomData& g, int msizge) {
  return skeletonBlockLimit(g.VLCNT, g.natoms, g.solTreeCount, msizge);
}

}  // namespace

// Limits how many trees of equal descriptor skeRes takes from one side, from 1 to 31. Larger trees
// get fewer, as 120 is divided by the tree size; below size 20 the number of solution trees can
// raise the limit.
int32_t skeletonBlockLimit(int32_t roots, int32_t atoms, int32_t solutionTrees, int32_t msizge) {
  if (roots < 1) return 31;
  int32_t limit = std::max(120 / std::max(msizge, 1), 1);
  if (msizge < 20) {
    int n = msizge < roots ? roots : atoms;
    float fre = static_cast<float>(msizge) / static_cast<float>(std::max(n, 1));
    float frefac = fre >= 0.6f ? 1.0f - std::sqrt(fre) : 1.0f - fre * fre;
    // With msizge 10, 20 roots and 40 solution trees, fre is 0.5, frefac 0.75 and solfre 30, which
    // replaces the base limit of 12. A tree covering all atoms has frefac 0 and keeps the base.
    int32_t solfre = static_cast<int32_t>(static_cast<float>(solutionTrees) * frefac);
    if (solfre >= limit) limit = solfre;
  }
  if (limit > 30) limit = 31;
  return limit;
}

// Returns 0 when at least one solution costs less than 10000, else 1 with an emptied table. Only
// correspondences as large as the biggest educt solution tree are inserted.
int32_t skeRes() {
  traceStart(16, "skeRes()");
  MappingState& st = mappingState();
  RxSolutionTable& table = currentSolutions();
  table.count = 0;
  table.end[0] = 0;
  st.solutionCost = 10000;
  GGSAtomData& E = ggsEduct();
  GGSAtomData& P = ggsProduct();
  ResultWork& w = rw();
  if (E.solTreeCount > 0 && P.solTreeCount > 0) {
    int msizge = 0;
    std::vector<int32_t> de(static_cast<size_t>(E.solTreeCount)), dp(static_cast<size_t>(P.solTreeCount));
    std::vector<int16_t> ie(de.size()), ip(dp.size());
    for (int i = 0; i < E.solTreeCount; ++i) {
      const GGSTree& t = E.roots[static_cast<size_t>(E.solTree[i][0])].trees[static_cast<size_t>(E.solTree[i][1])];
      msizge = std::max(msizge, std::abs(static_cast<int>(t.TreLast)));
      // The descriptors are copied out because treDesc rewrites TreDescr while the blocks are
      // being worked through.
      de[static_cast<size_t>(i)] = t.TreDescr;
    }
    if (msizge > 0) {
      for (int i = 0; i < P.solTreeCount; ++i)
        dp[static_cast<size_t>(i)] =
            P.roots[static_cast<size_t>(P.solTree[i][0])].trees[static_cast<size_t>(P.solTree[i][1])].TreDescr;
      shlSort(de.data(), ie.data(), E.solTreeCount);
      shlSort(dp.data(), ip.data(), P.solTreeCount);
      int32_t maxE = blockLimit(E, msizge), maxP = blockLimit(P, msizge);
      size_t nE = static_cast<size_t>(E.natoms) + 2;
      int r = 0, p = 0;
      // Walks both sorted lists run by run. r has already passed the educt run when no product run
      // matches, so the continue still advances; p moves only on a match.
      while (r < E.solTreeCount && p < P.solTreeCount) {
        int32_t d = de[static_cast<size_t>(r)];
        int startE = r;
        while (r < E.solTreeCount && de[static_cast<size_t>(r)] == d) ++r;
        int eneE = r;
        int startP = -1;
        for (int k = p; k < P.solTreeCount; ++k)
          if (dp[static_cast<size_t>(k)] == d) {
            startP = k;
            break;
          }
        if (startP < 0) continue;
        int eneP = startP;
        while (eneP < P.solTreeCount && dp[static_cast<size_t>(eneP)] == d) ++eneP;
        p = eneP;
        int lastE = std::min(startE + maxE, eneE), lastP = std::min(startP + maxP, eneP);
        int slots = 0;
        int slotTree[kProductSlots][2];
        for (int k = startP; k < lastP && slots < kProductSlots - 1; ++k) {
          int idx = ip[static_cast<size_t>(k)];
          GGSRoot& root = P.roots[static_cast<size_t>(P.solTree[idx][0])];
          GGSTree& t = root.trees[static_cast<size_t>(P.solTree[idx][1])];
          // TreLast can be negative here, and treMap uses it directly as a loop bound and count.
          t.TreLast = static_cast<int16_t>(std::abs(t.TreLast));
          ++slots;
          // Product trees are described once per block and reused for every educt tree, while w.ed
          // is refilled for each of those.
          treDesc(P, t, root, w.pr[slots]);
          slotTree[slots][0] = P.solTree[idx][0];
          slotTree[slots][1] = P.solTree[idx][1];
        }
        for (int k = startE; k < lastE; ++k) {
          int idx = ie[static_cast<size_t>(k)];
          GGSRoot& root = E.roots[static_cast<size_t>(E.solTree[idx][0])];
          GGSTree& t = root.trees[static_cast<size_t>(E.solTree[idx][1])];
          t.TreLast = static_cast<int16_t>(std::abs(t.TreLast));
          treDesc(E, t, root, w.ed);
          for (int s = 1; s <= slots; ++s) {
            // treMap marks leaves in usedE, so each product tree needs a fresh copy of the parent
            // flags.
            w.usedE.assign(w.ed.anc.begin(), w.ed.anc.begin() + static_cast<long>(nE));
            const GGSRoot& proot = P.roots[static_cast<size_t>(slotTree[s][0])];
            const GGSTree& pt = proot.trees[static_cast<size_t>(slotTree[s][1])];
            int32_t cost = 0;
            int16_t type = 0;
            if (treMap(E, P, root, proot, t, pt, w.ed, w.pr[s], cost, type) != 0) continue;
            if (w.count != msizge + 1) continue;
            std::vector<int16_t> we(static_cast<size_t>(w.count)), wp(static_cast<size_t>(w.count));
            for (int i = 0; i < w.count; ++i) {
              // pe and pp hold skeleton atom numbers; orgps turns them into the numbers stored in
              // the solution table.
              we[static_cast<size_t>(i)] = E.orgps[static_cast<size_t>(w.pe[static_cast<size_t>(i)])];
              wp[static_cast<size_t>(i)] = P.orgps[static_cast<size_t>(w.pp[static_cast<size_t>(i)])];
            }
            insertSol(we.data(), wp.data(), w.count, cost, type);
          }
        }
      }
      for (int s = 0; s < table.count; ++s)
        if (table.cost[s] < st.solutionCost) st.solutionCost = table.cost[s];
    }
  }
  int32_t result = 0;
  if (st.solutionCost == 10000) {
    st.solutionSize = 0;
    table.count = 0;
    result = 1;
    traceError("skeRes()", 1);
  }
  traceEnd(16, "skeRes()");
  return result;
}

}  // namespace rxmap
