// Common-skeleton search. From every pair of free atoms of equal element
// and mass, a correspondence grows along the bonds of both molecules: each
// step takes the neighbour pair that keeps the most bonds and agrees best in
// bond order, degree, hydrogens and pi electrons. The correspondences of the
// largest size are priced and the cheapest distinct ones kept.
#include "reaction/rxmap32/skeleton_search.h"

#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/trace.h"

#include <algorithm>
#include <vector>

namespace rxmap {

namespace {

bool isFree(const RxMolRecord& m, const RxWorkRecord& w, int a) {
  return m.attyp[a] > 0 && w.atomMark[a] == 0;
}

int bondOrder(const RxMolRecord& m, int a, int b) {
  if (m.bfirst[a] <= 0) return 0;
  for (int r = m.bfirst[a]; r <= m.blast[a]; ++r)
    if (m.blist[1][r] == b) return m.blist[2][r];
  return 0;
}

int heavyDegree(const RxMolRecord& m, int a) {
  return m.bfirst[a] > 0 ? m.blast[a] - m.bfirst[a] + 1 : 0;
}

struct Grower {
  const RxMolRecord& E;
  const RxMolRecord& P;
  const RxWorkRecord& wE;
  const RxWorkRecord& wP;
  std::vector<int16_t> mE, mP;  // partner of each atom, 0 when none
  std::vector<int16_t> ea, pa;  // pairs in the order they were made

  Grower(const RxMolRecord& e, const RxMolRecord& p, const RxWorkRecord& we, const RxWorkRecord& wp)
      : E(e), P(p), wE(we), wP(wp) {}

  bool compatible(int a, int p) const {
    return E.attyp[a] == P.attyp[p] && E.mass[a] == P.mass[p];
  }

  // Bonds to atoms already paired that both sides keep, minus those only
  // one side has.
  int keptBonds(int x, int y) const {
    int s = 0;
    for (int r = E.bfirst[x]; E.bfirst[x] > 0 && r <= E.blast[x]; ++r) {
      int u = E.blist[1][r];
      if (mE[u] == 0) continue;
      s += bondOrder(P, y, mE[u]) > 0 ? 1 : -1;
    }
    for (int r = P.bfirst[y]; P.bfirst[y] > 0 && r <= P.blast[y]; ++r) {
      int v = P.blist[1][r];
      if (mP[v] != 0 && bondOrder(E, x, mP[v]) == 0) --s;
    }
    return s;
  }

  void add(int a, int p) {
    mE[a] = static_cast<int16_t>(p);
    mP[p] = static_cast<int16_t>(a);
    ea.push_back(static_cast<int16_t>(a));
    pa.push_back(static_cast<int16_t>(p));
  }

  void grow(int seedE, int seedP) {
    mE.assign(static_cast<size_t>(E.natoms) + 1, 0);
    mP.assign(static_cast<size_t>(P.natoms) + 1, 0);
    ea.clear();
    pa.clear();
    add(seedE, seedP);
    for (;;) {
      int bestX = 0, bestY = 0;
      long bestScore = 0;
      for (size_t i = 0; i < ea.size(); ++i) {
        int xp = ea[i], yp = pa[i];
        for (int r = E.bfirst[xp]; E.bfirst[xp] > 0 && r <= E.blast[xp]; ++r) {
          int x = E.blist[1][r];
          if (x < 1 || x > E.natoms || mE[x] != 0 || !isFree(E, wE, x)) continue;
          for (int q = P.bfirst[yp]; P.bfirst[yp] > 0 && q <= P.blast[yp]; ++q) {
            int y = P.blist[1][q];
            if (y < 1 || y > P.natoms || mP[y] != 0 || !isFree(P, wP, y) || !compatible(x, y)) continue;
            long score = 100000L + 1000L * keptBonds(x, y);
            if (E.blist[2][r] == P.blist[2][q]) score += 100;
            if (heavyDegree(E, x) == heavyDegree(P, y)) score += 10;
            if (E.nhydro[x] == P.nhydro[y]) score += 5;
            if (E.npiel[x] == P.npiel[y]) score += 1;
            if (score > bestScore) {
              bestScore = score;
              bestX = x;
              bestY = y;
            }
          }
        }
      }
      if (bestX == 0) break;
      add(bestX, bestY);
    }
  }
};

struct Candidate {
  std::vector<int16_t> educt, product;
};

}  // namespace

int32_t skeletonAtoms(bool educt, int32_t slot) {
  RxSide& side = educt ? eductSide() : productSide();
  const RxMolRecord& m = side.mols[slot];
  const RxWorkRecord& w = side.work[slot];
  int32_t n = 0;
  for (int a = 1; a <= m.natoms; ++a)
    if (isFree(m, w, a)) ++n;
  return n;
}

int32_t comske(int32_t eductSlot) {
  traceStart(16, "comske()");
  MappingState& st = mappingState();
  RxSolutionTable& table = currentSolutions();
  table.count = 0;
  table.end[0] = 0;
  st.solutionCost = 10000;
  st.solutionSize = 0;

  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  const RxMolRecord& E = ed.mols[eductSlot];
  const RxMolRecord& P = pr.mols[0];
  Grower g(E, P, ed.work[eductSlot], pr.work[0]);

  std::vector<Candidate> best;
  size_t bestSize = 2;  // a solution needs at least two pairs
  for (int a = 1; a <= E.natoms; ++a) {
    if (!isFree(E, ed.work[eductSlot], a)) continue;
    for (int p = 1; p <= P.natoms; ++p) {
      if (!isFree(P, pr.work[0], p) || !g.compatible(a, p)) continue;
      g.grow(a, p);
      if (g.ea.size() < bestSize) continue;
      if (g.ea.size() > bestSize) {
        best.clear();
        bestSize = g.ea.size();
      }
      best.push_back({g.ea, g.pa});
    }
  }

  for (const Candidate& c : best) {
    int16_t type = 0;
    int32_t n = static_cast<int32_t>(c.educt.size());
    if (n > kSolutionPairs) continue;
    int32_t cost = solCost(&E, &P, c.educt.data(), c.product.data(), n, &type);
    insertSol(c.educt.data(), c.product.data(), n, cost, type);
  }
  for (int s = 0; s < table.count; ++s)
    if (table.cost[s] < st.solutionCost) st.solutionCost = table.cost[s];
  int32_t code = 0;
  if (st.solutionCost == 10000) {
    st.solutionSize = 0;
    table.count = 0;
    code = 1;
    traceError("comske()", code);
  }
  traceEnd(16, "comske()");
  return code;
}

}  // namespace rxmap
