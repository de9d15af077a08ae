// Trace dumps of the common-skeleton search.
#include "reaction/rxmap32/skeleton_trace.h"

#include "reaction/rxmap32/trace.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace rxmap {

namespace {

// Prints the state of the skeleton search as text and changes none of it. The three dumps return
// at once unless g_traceSwitch is set. In traceSkeleton and traceConnectTrees an option string
// picks the sections by position, and a null string, or one too short to reach a section, leaves
// that section off. Tree atoms are not printed as plain numbers: rowPair shows the bond row that
// the atom's mark entry names.
bool on(const char* options, size_t i) { return options && std::strlen(options) > i && options[i] == '+'; }

// Bond rows count from 1, so row 0 or a row past nbonds prints as 0-0 instead of reading blist
// outside its rows.
void rowPair(const GGSAtomData& g, int row) {
  if (row >= 1 && row <= g.nbonds)
    tracePrintf(" %d-%d", g.blist[0][static_cast<size_t>(row)], g.blist[1][static_cast<size_t>(row)]);
  else
    tracePrintf(" %d-%d", 0, 0);
}

}  // namespace

// The NIV tables belong to the whole side and are printed once, ahead of the roots; options 0, 1
// and 3 are tested again for each root.
void traceSkeleton(const GGSAtomData& g, const char* side, const char* o) {
  if (!g_traceSwitch) return;
  tracePrintf("\n");
  traceDashes(52);
  tracePrintf("\n---  GGSAtomData %s   nGGSRoots=VALCNT:%d  ---\n", side, g.VLCNT);
  traceDashes(52);
  tracePrintf("\n");
  if (on(o, 2)) {
    std::vector<int32_t> d(g.nivDesc, g.nivDesc + g.nivCount);
    traceLongVector(d.data(), g.nivCount, "NIV Descript", 0);
    traceVector(g.nivElem, g.nivCount, "NIV Element", 0);
  }
  for (int r = 0; r < g.VLCNT; ++r) {
    const GGSRoot& root = g.roots[static_cast<size_t>(r)];
    if (on(o, 0))
      tracePrintf(" #%d   GGSRoot(VLDAT):%d   adjCount:%d  lastTree:%d \n", r, root.atom, root.adjCount,
                  root.lastTree);
    if (on(o, 1))
      for (int t = 0; t < root.adjCount; ++t) {
        tracePrintf("        Adjaz Typ#:%d  frsAd:%d  lstad:%d\n", t, root.frsAd[t], root.lstad[t]);
        // frsAd and lstad are both inclusive: 4 to 6 prints three members, and a type whose lstad
        // lies below its frsAd prints none.
        for (int m = root.frsAd[t]; m <= root.lstad[t] && m < static_cast<int>(g.members.size()); ++m) {
          const AdjMember& mem = g.members[static_cast<size_t>(m)];
          tracePrintf("           Member#:%d   Descriptor:%ld   AdjMembers:", mem.k, static_cast<long>(mem.descr));
          for (int i = 0; i < mem.k; ++i) rowPair(g, mem.rows[i]);
          tracePrintf("\n");
        }
      }
    if (on(o, 3)) {
      // lastTree serves as a count here. At 0 or below, the first tree is still shown if the root
      // holds one.
      int n = root.lastTree > 0 ? root.lastTree : 1;
      for (int t = 0; t < n && t < static_cast<int>(root.trees.size()); ++t) {
        const GGSTree& tr = root.trees[static_cast<size_t>(t)];
        // The sign of TreLast does not matter for the length: -7 and 7 both give seven positions.
        // The line below prints it with its sign.
        int L = std::abs(tr.TreLast);
        tracePrintf("       Tree#:%d   TreSize:%d   TreFirst:%d  TreLast:%d  TreDescr:%ld\n", t, tr.TreSize,
                    tr.TreFirst, tr.TreLast, static_cast<long>(tr.TreDescr));
        tracePrintf("        LVFSTP:");
        for (int p = 0; p < L; ++p) tracePrintf(" %d", tr.LVFSTP[static_cast<size_t>(p)]);
        tracePrintf("\n        LVLSTP:");
        for (int p = 0; p < L; ++p) tracePrintf(" %d", tr.LVLSTP[static_cast<size_t>(p)]);
        tracePrintf("\n        Tree Atoms");
        for (int p = 0; p < L; ++p) {
          int a = tr.atoms[static_cast<size_t>(p)];
          // Atom numbers count from 1 but mark counts from 0: atom 5 reads mark[4], and a value of
          // 12 there prints the two atoms of bond row 12. An atom number out of range becomes row
          // 0.
          rowPair(g, a >= 1 && a <= g.natoms ? tr.mark[static_cast<size_t>(a - 1)] : 0);
          if ((p + 1) % 15 == 0 && p + 1 < L) tracePrintf("\n                  ");
        }
        tracePrintf("\n        Tree Mark:");
        for (int a = 0; a < g.natoms; ++a) tracePrintf(" %d", tr.mark[static_cast<size_t>(a)]);
        tracePrintf("\n");
      }
    }
  }
  tracePrintf("end GGSAtoOut\n\n");
}

// Each solTree entry holds a root index and then a tree index within that root. Both are used as
// they stand, so the roots and trees they name must still exist when this is called.
void traceSolutionTrees() {
  if (!g_traceSwitch) return;
  const GGSAtomData* sides[2] = {&ggsEduct(), &ggsProduct()};
  const char* head[2] = {"-- Educt Solution Trees: %d\n", "-- Product Solution Trees: %d\n"};
  // One tracePrintf call serves both sides, so the two formats must keep the same order and types
  // of arguments.
  const char* line[2] = {" edAtom:%d tree:%d Last:%d DESCR:%ld", " prAtom:%d tree:%d Last:%d Descr:%ld"};
  for (int s = 0; s < 2; ++s) {
    const GGSAtomData& g = *sides[s];
    tracePrintf(head[s], g.solTreeCount);
    for (int i = 0; i < g.solTreeCount; ++i) {
      const GGSRoot& root = g.roots[static_cast<size_t>(g.solTree[i][0])];
      const GGSTree& tr = root.trees[static_cast<size_t>(g.solTree[i][1])];
      tracePrintf(line[s], root.atom, g.solTree[i][1], tr.TreLast, static_cast<long>(tr.TreDescr));
      int L = std::abs(tr.TreLast);
      for (int p = 0; p < L; ++p) {
        int a = tr.atoms[static_cast<size_t>(p)];
        rowPair(g, a >= 1 && a <= g.natoms ? tr.mark[static_cast<size_t>(a - 1)] : 0);
        if ((p + 1) % 14 == 0 && p + 1 < L) tracePrintf("\n          ");
      }
      tracePrintf("\n");
    }
  }
}

// The position, pattern and combination ranges exclude their end, unlike frsAd to lstad in
// traceSkeleton, so equal bounds mean an empty range.
void traceConnectTrees(const GGSAtomData& g, const char* side, const char* o) {
  if (!g_traceSwitch) return;
  tracePrintf("\n");
  traceDashes(5);
  tracePrintf("%s Connect Tree Data: CMBNUM:%d   LEVMAX(MAXTreeCombi):%d \n\n", side, g.CMBNUM, g.LEVMAX);
  for (int c = 0; c < g.CMBNUM; ++c) {
    const CombTree& ct = g.comb[c];
    tracePrintf(" Cmb Tree#:%d  AtID:%d TreID:%d  ", c, ct.AtID, ct.TreID);
    tracePrintf("FrstPos:%d LastPos:%d  ", ct.FrstPos, ct.LastPos);
    tracePrintf("FrstCmb:%d LastCmb:%d  ", ct.FrstCmb, ct.LastCmb);
    tracePrintf("TreeLevCnt:%d\n", ct.TreeLevCnt);
    if (on(o, 0)) {
      tracePrintf("  LevAt Offsets:    ");
      for (int l = 0; l < ct.TreeLevCnt && l < 8; ++l) {
        for (int e = 0; e < ct.levSize[l]; ++e) tracePrintf("%d ", ct.LevAt[l][e]);
        tracePrintf("  ");
      }
      tracePrintf("\n");
    }
    if (on(o, 1)) {
      tracePrintf("  TrePos-TrLevPos:");
      int k = 0;
      for (int p = ct.FrstPos; p < ct.LastPos && p < kTrePos; ++p, ++k) {
        if (k > 0 && k % 9 == 0) tracePrintf("\n                  ");
        tracePrintf(" %d-%d  ", g.trePos[p][0], g.trePos[p][1]);
      }
      tracePrintf("\n");
    }
    // Option 3 alone also prints the patterns, because the combinations are listed beneath the
    // pattern they belong to.
    if (on(o, 2) || on(o, 3)) {
      tracePrintf("  TreLevelCombi: ");
      for (int r = ct.FrstCmb; r < ct.LastCmb && r < kLevelCombis; ++r) {
        const TreLevelCombi& rec = g.levComb[r];
        tracePrintf("%s", rec.pattern);
        if (on(o, 3)) {
          tracePrintf(" frstAdCmb:%d lastAdCmb:%d \n", rec.frstAdCmb, rec.lastAdCmb);
          tracePrintf("   AdjCombi-Descr: ");
          int k = 0;
          for (int a = rec.frstAdCmb; a >= 0 && a < rec.lastAdCmb && a < g.adjCount; ++a, ++k) {
            if (k > 0 && k % 5 == 0) tracePrintf("\n");
            // Eight characters are copied and the ninth byte stays zero, which ends the string
            // even when all eight are in use.
            char s[9] = {};
            std::memcpy(s, g.adjStr[a], 8);
            // The descriptor is reached through cmbSvInd: if cmbSvInd[3] is 7, adjStr[3] is
            // printed with cmbDescr[7].
            tracePrintf("%s - %ld", s, static_cast<long>(g.cmbDescr[g.cmbSvInd[a]]));
          }
        }
      }
    }
    tracePrintf("\n");
  }
  if (on(o, 4)) {
    tracePrintf("\n----------------------  Ausgabe Tree Store : %d Trees-----------\n", g.storeCount);
    for (int i = 0; i < g.storeCount; ++i) {
      const TreeStoreEntry& e = g.store[i];
      // trecnt is an index into comb, which supplies the atom and tree numbers for the store
      // entry.
      const CombTree& ct = g.comb[e.trecnt];
      char lc[9] = {}, ac[9] = {};
      std::memcpy(lc, e.LevComb, 8);
      std::memcpy(ac, e.AdjComb, 8);
      tracePrintf(" #%d Sto1(trecnt):%ld-at%d.Tr%d Sto2(LevComb):%s Sto3(AdjComb):%s Sto4(Descr):%ld\n", i,
                  static_cast<long>(e.trecnt), ct.AtID, ct.TreID, lc, ac, static_cast<long>(e.Descr));
    }
  }
}

}  // namespace rxmap
