// Driver of the common-skeleton search of one educt slot against the
// product: the root phase (every root with one neighbour combination as its
// first trees), the sphere growth, and the re-run loop for atoms with five
// or more bond rows, whose best block is fixed pair by pair.
#include "reaction/rxmap32/skeleton_search.h"

#include "reaction/rxmap32/element_values.h"
#include "reaction/rxmap32/mapping_evaluator.h"
#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/skeleton_data.h"
#include "reaction/rxmap32/skeleton_trace.h"
#include "reaction/rxmap32/trace.h"

#include <algorithm>
#include <vector>

namespace rxmap {

namespace {

constexpr int kFixedPairs = 150;

// Pairs fixed so far, kept across the passes of comske, which resets only fixedCount. The flags
// are indexed by atom number and rebuilt from the pairs on each NN4CHK call.
struct DriverState {
  int16_t fixedE[kFixedPairs] = {};
  int16_t fixedP[kFixedPairs] = {};
  int16_t fixedCount = 0;
  uint8_t flagE[300] = {};
  uint8_t flagP[300] = {};
};

DriverState& driver() {
  static DriverState d;
  return d;
}

// Lists the neighbour combinations of all roots one after another. Each root's share is the
// half-open range LVFSTP[0] to LVLSTP[0] of its first tree: with 3 and then 2 combinations, the
// ranges are 0 to 3 and 3 to 5.
void getNVRo(GGSAtomData& g) {
  TraceScope scope(9, "getNVRo()");
  int32_t T = std::min(g.treesPerRoot, kTreesPerRoot);
  for (int r = 0; r < g.VLCNT; ++r)
    for (int t = 0; t < T; ++t) {
      GGSTree& tr = g.roots[static_cast<size_t>(r)].trees[static_cast<size_t>(t)];
      // Cleared first so that roots not reached after a cut keep the empty range 0 to 0.
      for (int p = 0; p < g.natoms; ++p) tr.LVFSTP[static_cast<size_t>(p)] = tr.LVLSTP[static_cast<size_t>(p)] = 0;
    }
  int32_t c = 0;
  bool full = false;
  for (int r = 0; r < g.VLCNT && !full; ++r) {
    GGSRoot& root = g.roots[static_cast<size_t>(r)];
    GGSTree& t0 = root.trees[0];
    t0.LVFSTP[0] = t0.LVLSTP[0] = static_cast<int16_t>(c);
    for (int t = 0; t < root.adjCount && !full; ++t)
      for (int m = root.frsAd[t]; m <= root.lstad[t]; ++m) {
        if (c + 1 > kNivEntries) {
          full = true;
          break;
        }
        g.nivElem[c] = static_cast<int16_t>(m);
        g.nivDesc[c] = g.members[static_cast<size_t>(m)].descr;
        t0.LVLSTP[0] = static_cast<int16_t>(c + 1);
        ++c;
      }
  }
  // A collection cut at the list's size keeps the entries it has.
  g.nivCount = full ? kNivEntries : c;
}

// Strikes out list entries by setting nivElem to -1. It needs ISOCMB to have run, because a zero
// descriptor is the sign that the other side has no equal.
void redNVRo(GGSAtomData& g) {
  TraceScope scope(9, "redNVRo()");
  bool filter = skeletonSearch().memberFilter;
  for (int r = 0; r < g.VLCNT; ++r) {
    const GGSTree& t0 = g.roots[static_cast<size_t>(r)].trees[0];
    int m = 0;
    for (int j = t0.LVFSTP[0]; j >= 0 && j < t0.LVLSTP[0] && j < g.nivCount; ++j) {
      // nivDesc is sorted by now while nivElem keeps its collection order, so nivSvInd translates
      // between them.
      if (g.nivDesc[g.nivSvInd[j]] == 0) {
        g.nivElem[j] = -1;
      } else if (filter && g.nivElem[j] >= 0) {
        // With the filter on, an entry with fewer rows than a kept predecessor of the same root is
        // dropped: sizes 2, 3, 2 leave the first two.
        int k = g.members[static_cast<size_t>(g.nivElem[j])].k;
        if (k < m)
          g.nivElem[j] = -1;
        else
          m = k;
      }
    }
  }
}

// Turns each surviving entry into a one-layer tree of its root, up to T trees per root. Returns 1
// if no root of this side got a tree.
int32_t treRoo(GGSAtomData& g) {
  TraceScope scope(9, "treRoo()");
  bool made = false;
  int32_t T = std::min(g.treesPerRoot, kTreesPerRoot);
  for (int r = 0; r < g.VLCNT; ++r) {
    GGSRoot& root = g.roots[static_cast<size_t>(r)];
    root.lastTree = 0;
    int16_t first = root.trees[0].LVFSTP[0], last = root.trees[0].LVLSTP[0];
    for (int j = first; j >= 0 && j < last && j < g.nivCount && root.lastTree < T; ++j) {
      if (g.nivElem[j] < 0) continue;
      GGSTree& t = root.trees[static_cast<size_t>(root.lastTree)];
      std::fill(t.mark.begin(), t.mark.end(), 0);
      // mark is indexed by atom number minus 1. The root gets 1, the other atoms the bond row that
      // leads to them.
      t.mark[static_cast<size_t>(root.atom - 1)] = 1;
      t.TreFirst = t.TreLast = 0;
      t.TreDescr = 0;
      int16_t size = root.weight;
      const AdjMember& mem = g.members[static_cast<size_t>(g.nivElem[j])];
      for (int i = 0; i < mem.k; ++i) {
        int b = mem.rows[i];
        int a = g.blist[1][static_cast<size_t>(b)];
        t.atoms[static_cast<size_t>(t.TreLast)] = static_cast<int16_t>(a);
        t.mark[static_cast<size_t>(a - 1)] = static_cast<int16_t>(b);
        ++t.TreLast;
        // The root counts too, so weight 1 with three neighbours gives size 4.
        size = static_cast<int16_t>(size + root.weight);
      }
      t.TreSize = size;
      ++root.lastTree;
      made = true;
    }
  }
  if (!made) traceError("treRoo()", 1);
  return made ? 0 : 1;
}

// Replaces the whole solution table by one block made of the pairs fixed so far and prices it. The
// return value is always 0, so in comske it also clears the code of the pass that failed.
int32_t fixSol(int32_t eductSlot) {
  RxSolutionTable& t = currentSolutions();
  DriverState& d = driver();
  t.cost[0] = 0;
  int n = std::min<int>(d.fixedCount, kSolutionPairs);
  for (int i = 0; i < n; ++i) {
    t.educt[i] = d.fixedE[i];
    t.product[i] = d.fixedP[i];
  }
  t.end[0] = static_cast<int16_t>(n);
  t.count = 1;
  ChangedBonds pb{}, eb{};
  int32_t cost = evlMap(eductSlot, 0, t.educt, t.product, n, pb, eb);
  t.cost[0] = static_cast<int16_t>(cost);
  mappingState().solutionCost = static_cast<int16_t>(cost);
  return 0;
}

// Fixes the pairs of the cheapest block and prepares another pass. Returns 1 only if at least one
// new pair was fixed, so each repeat requested by comske has made progress.
int32_t NN4CHK(int32_t eductSlot) {
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  RxWorkRecord& wE = ed.work[eductSlot];
  RxWorkRecord& wP = pr.work[0];
  int32_t nE = ed.mols[eductSlot].natoms, nP = pr.mols[0].natoms;
  DriverState& d = driver();
  std::fill(std::begin(d.flagE), std::end(d.flagE), 0);
  std::fill(std::begin(d.flagP), std::end(d.flagP), 0);
  for (int i = 0; i < d.fixedCount; ++i) {
    if (d.fixedE[i] >= 0 && d.fixedE[i] < 300) d.flagE[d.fixedE[i]] = 1;
    if (d.fixedP[i] >= 0 && d.fixedP[i] < 300) d.flagP[d.fixedP[i]] = 1;
  }
  const RxSolutionTable& t = currentSolutions();
  int b = -1, bound = 10000;
  // The strict comparison keeps the first of equally cheap blocks and ignores costs of 10000 or
  // more.
  for (int s = 0; s < t.count; ++s)
    if (t.cost[s] < bound) {
      bound = t.cost[s];
      b = s;
    }
  // No block with a solution: the loop ends.
  if (b < 0) return 0;
  int s0 = b == 0 ? 0 : t.end[b - 1];
  int s1 = t.end[b];
  ed.priorityCount = pr.priorityCount = 0;
  bool success = false;
  for (int i = s0; i < s1; ++i) {
    int e = t.educt[i], p = t.product[i];
    if (e < 1 || e > nE || p < 1 || p > nP) continue;
    // Both atoms of a pair get the same negative number, distinct for each table index: index 4
    // gives -5. Zero entries stay zero, and success needs at least one nonzero entry.
    if (wE.word2[e] != 0) wE.word2[e] = static_cast<int16_t>(-1 - i);
    if (wP.word2[p] != 0) wP.word2[p] = static_cast<int16_t>(-1 - i);
    if (wE.word2[e] != 0 || wP.word2[p] != 0) success = true;
    if (!d.flagE[e] && !d.flagP[p]) {
      // Both partners share one value. The small term falls with the place in the block, -0.00067
      // for the first pair and -0.00134 for the second, so pairs of the same element stay
      // distinct.
      double v = 0.9 * highValue(ed.mols[eductSlot].attyp[e]) + 0.00067 * (s0 - i - 1);
      wE.word3[ed.priorityCount] = static_cast<int16_t>(e);
      wE.word4[ed.priorityCount++] = v;
      wP.word3[pr.priorityCount] = static_cast<int16_t>(p);
      wP.word4[pr.priorityCount++] = v;
    } else {
      // One of the atoms was fixed in an earlier pass. The mark takes it out of skeletonAtoms'
      // count until comske resets it.
      wE.atomMark[e] = -55;
      wP.atomMark[p] = -55;
    }
  }
  int32_t result = 0;
  if (success) {
    // A separate loop, because setting the flags in the first one would change which pairs it
    // treats as already fixed.
    for (int i = s0; i < s1; ++i) {
      int e = t.educt[i], p = t.product[i];
      if (e < 1 || e > nE || p < 1 || p > nP) continue;
      if (d.flagE[e] || d.flagP[p] || d.fixedCount >= kFixedPairs) continue;
      d.fixedE[d.fixedCount] = static_cast<int16_t>(e);
      d.fixedP[d.fixedCount++] = static_cast<int16_t>(p);
      d.flagE[e] = d.flagP[p] = 1;
      result = 1;
    }
    // Runs last, when marks, priorities and fixed pairs are all in place for the next pass.
    if (result == 1) PRPSKE(eductSlot);
  }
  return result;
}

}  // namespace

// Shell sort, ascending and in place. svInd maps an original index to its sorted place: 30, 10, 20
// becomes 10, 20, 30 with svInd 2, 0, 1.
int32_t srtDesc(int32_t n, uint32_t* d, int16_t* svInd) {
  std::vector<int16_t> pos(static_cast<size_t>(std::max(n, 1)));
  for (int32_t k = 0; k < n; ++k) pos[static_cast<size_t>(k)] = static_cast<int16_t>(k);
  for (int32_t g = n / 2; g >= 1; g /= 2) {
    for (int32_t i = g; i < n; ++i) {
      uint32_t v = d[i];
      int16_t pi = pos[static_cast<size_t>(i)];
      int32_t j = i;
      while (j >= g && d[j - g] > v) {
        d[j] = d[j - g];
        pos[static_cast<size_t>(j)] = pos[static_cast<size_t>(j - g)];
        j -= g;
      }
      d[j] = v;
      pos[static_cast<size_t>(j)] = pi;
    }
  }
  for (int32_t k = 0; k < n; ++k) svInd[pos[static_cast<size_t>(k)]] = static_cast<int16_t>(k);
  return 0;
}

// Binary search in an ascending list. Among equal values any index may come back, so ISOCMB widens
// the hit both ways; -1 means absent, also for an empty list.
int32_t fndDesc(uint32_t v, const uint32_t* d, int32_t n) {
  int32_t lo = 0, hi = n - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (d[mid] == v) return mid;
    if (d[mid] < v)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

namespace {

// Descriptor lists are unsigned; the trace prints them as the long values
// the other dumps use.
void traceDescriptors(const uint32_t* d, int32_t n, const char* title) {
  std::vector<int32_t> v(d, d + n);
  traceLongVector(v.data(), n, title, 0);
}

}  // namespace

// Sorts both descriptor lists and zeroes the values that occur on one side only. Numbers of
// occurrences are not compared: 10, 20, 20 against 20, 30 leaves 0, 20, 20 and 20, 0.
int32_t ISOCMB(int32_t& ne, uint32_t* de, int16_t* se, int32_t& np, uint32_t* dp, int16_t* sp,
               int traceSlot) {
  TraceScope scope(8, "ISOCMB()");
  std::vector<uint8_t> hits(static_cast<size_t>(std::max(np, kNivEntries)) + 1, 0);
  srtDesc(ne, de, se);
  srtDesc(np, dp, sp);
  bool tr = traceLevel(traceSlot) > 1;
  if (tr) {
    traceDescriptors(de, ne, "edNIV Descr");
    traceVector(se, ne, "edNIV SvInd", 0);
    traceDescriptors(dp, np, "prNIV Descr");
    traceVector(sp, np, "prNIV SvInd", 0);
  }
  for (int32_t i = 0; i < ne;) {
    int32_t l = i;
    while (l + 1 < ne && de[l + 1] == de[i]) ++l;
    uint32_t v = de[i];
    int32_t c = fndDesc(v, dp, np);
    if (tr) {
      tracePrintf(" ELEMENT EDUKTE:%ld ", static_cast<long>(v));
      tracePrintf(" Erste Pos:%d   Letzte Pos:%d\n", i, l);
      tracePrintf(" POSITION IN PRODUKTLIST:%d\n\n", c);
    }
    if (c >= 0) {
      int32_t a = c, z = c;
      while (a > 0 && dp[a - 1] == v) --a;
      while (z + 1 < np && dp[z + 1] == v) ++z;
      // Product entries are only counted here and zeroed after the loop, since fndDesc needs dp to
      // stay sorted.
      for (int32_t k = a; k <= z; ++k) ++hits[static_cast<size_t>(k)];
    } else {
      for (int32_t k = i; k <= l; ++k) de[k] = 0;
    }
    i = l + 1;
  }
  for (int32_t k = 0; k < np; ++k)
    if (hits[static_cast<size_t>(k)] == 0) dp[k] = 0;
  if (tr) {
    traceDescriptors(de, ne, "edNIV Iso Descr");
    traceDescriptors(dp, np, "prNIV Iso Descr");
  }
  return 0;
}

// Builds the first trees of both sides: collect, compare, strike out, then create. Returns 3 if
// either side has no combinations and 1 if a side ends up without trees; comske treats these two
// codes differently.
int32_t getRoot() {
  TraceScope scope(8, "getRoot()");
  skeletonSearch().memberFilter = false;
  GGSAtomData& E = ggsEduct();
  GGSAtomData& P = ggsProduct();
  getNVRo(E);
  getNVRo(P);
  if (traceOn(8)) {
    traceSkeleton(E, "EDUCT", "+-+--");
    traceSkeleton(P, "PRODUCT", "+-+--");
  }
  int32_t r = 3;
  if (E.nivCount > 0 && P.nivCount > 0) {
    ISOCMB(E.nivCount, E.nivDesc, E.nivSvInd, P.nivCount, P.nivDesc, P.nivSvInd, 8);
    redNVRo(E);
    redNVRo(P);
    if (traceOn(8)) {
      traceVector(E.nivElem, E.nivCount, "NIVE", 0);
      traceVector(P.nivElem, P.nivCount, "NIVP", 0);
    }
    r = treRoo(E);
    if (r == 0) r = treRoo(P);
    if (traceOn(8)) {
      traceSkeleton(E, "EDUCT", "+--+--");
      traceSkeleton(P, "PRODUCT", "+--+--");
    }
  }
  if (r != 0) traceError("getRoot()", r);
  return r;
}

// Counts the atoms of positive type whose atomMark is 0, so atoms carrying any other mark are left
// out.
int32_t skeletonAtoms(bool educt, int32_t slot) {
  RxSide& side = educt ? eductSide() : productSide();
  const RxMolRecord& m = side.mols[slot];
  const RxWorkRecord& w = side.work[slot];
  int32_t n = 0;
  for (int a = 1; a <= m.natoms; ++a)
    if (m.attyp[a] > 0 && w.atomMark[a] == 0) ++n;
  return n;
}

int32_t prepareSkeletons(int32_t eductSlot) { return PRPSKE(eductSlot); }

int32_t skeletonRoots(bool educt) { return educt ? ggsEduct().VLCNT : ggsProduct().VLCNT; }

// Runs one pass when neither side reports highDegree. Otherwise it repeats while NN4CHK fixes new
// pairs, for at most 30 passes. Returns 0 on success, also when fixSol supplied the result.
int32_t comske(int32_t eductSlot) {
  traceStart(7, "comske()");
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  RxWorkRecord& wE = ed.work[eductSlot];
  RxWorkRecord& wP = pr.work[0];
  int32_t nE = ed.mols[eductSlot].natoms, nP = pr.mols[0].natoms;
  DriverState& d = driver();
  int32_t pass = 0;
  d.fixedCount = 0;
  ed.highDegree = pr.highDegree = 0;
  // word2 must be zero before the first pass; later passes hand gtbnds the values NN4CHK left
  // there.
  for (int a = 0; a <= nE; ++a) wE.word2[a] = 0;
  for (int a = 0; a <= nP; ++a) wP.word2[a] = 0;
  int32_t r = 0;
  for (;;) {
    ++pass;
    r = gtbnds(ggsEduct(), wE.atomMark, wE.word2, pass, ed.highDegree);
    if (r == 0) r = gtbnds(ggsProduct(), wP.atomMark, wP.word2, pass, pr.highDegree);
    if (r != 0) break;
    if (traceOn(7)) {
      traceSkeleton(ggsEduct(), "EDUCT", "++----");
      traceSkeleton(ggsProduct(), "PRODUCT", "++----");
    }
    bool flag = ed.highDegree != 0 || pr.highDegree != 0;
    r = getRoot();
    if (r != 0) {
      // Without high-degree atoms, finding no common first tree is a valid outcome, not an error.
      if (!flag && r == 1) r = 0;
      // From the second pass on there are fixed pairs to fall back on; in the first pass the code
      // is passed up.
      if (flag && pass > 1) r = fixSol(eductSlot);
      break;
    }
    r = treeSphere();
    if (!flag) break;
    if (r != 0) {
      if (pass > 1) r = fixSol(eductSlot);
      break;
    }
    // If nothing new was fixed in the first pass, r stays 0 and the current solution table stands.
    if (NN4CHK(eductSlot) == 1 && pass < 30) continue;
    if (pass < 30) {
      if (pass > 1) r = fixSol(eductSlot);
    } else {
      // The pass limit is reported as error 6 and does not fall back on the fixed pairs.
      r = 6;
    }
    break;
  }
  if (r != 0) traceError("comske()", r);
  // Undoes the -55 marks of NN4CHK on every way out of the loop, so they do not outlast this call.
  if (ed.highDegree != 0 || pr.highDegree != 0) {
    for (int a = 0; a <= nE; ++a)
      if (wE.atomMark[a] == -55) wE.atomMark[a] = 0;
    for (int a = 0; a <= nP; ++a)
      if (wP.atomMark[a] == -55) wP.atomMark[a] = 0;
  }
  // Priority values belong to this pairing's loop only.
  ed.priorityCount = pr.priorityCount = 0;
  traceEnd(7, "comske()");
  return r;
}

}  // namespace rxmap
