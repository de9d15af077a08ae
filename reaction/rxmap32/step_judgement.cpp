// Step judgement of the mapping core.
#include "reaction/rxmap32/step_judgement.h"

#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/wrap_arithmetic.h"

#include <algorithm>
#include <cstdlib>

namespace rxmap {

namespace {

bool bonded(const RxMolRecord& m, int a, int b) {
  if (a < 1 || a > m.natoms || b < 1 || m.bfirst[a] <= 0) return false;
  for (int r = m.bfirst[a]; r <= m.blast[a]; ++r)
    if (m.blist[1][r] == b) return true;
  return false;
}

// Rows of molecule m at paired atoms whose bond the other molecule lacks.
void sideRows(const RxMolRecord& m, const RxMolRecord& o, const std::vector<int>& partner,
              std::vector<int16_t>& rows, std::vector<uint8_t>& flags) {
  for (int a = 1; a <= m.natoms; ++a) {
    if (partner[static_cast<size_t>(a)] == 0 || m.bfirst[a] <= 0) continue;
    for (int r = m.bfirst[a]; r <= m.blast[a]; ++r) {
      int u = m.blist[1][r];
      if (u < 1 || u > m.natoms || m.attyp[u] <= 0) continue;
      int pu = partner[static_cast<size_t>(u)];
      // One row per bond: from the lower atom, or from the paired one.
      if (pu != 0 && u < a) continue;
      if (pu != 0 && bonded(o, partner[static_cast<size_t>(a)], pu)) continue;
      rows.push_back(static_cast<int16_t>(r));
      flags.push_back(0);
    }
  }
}

bool aromaticRow(const RxRingRecord& ring, const RxMolRecord& m, int r, int atomMark) {
  int a = m.blist[0][r], b = m.blist[1][r];
  return ring.aroAtom[a] >= atomMark && ring.aroAtom[b] >= atomMark && ring.aroBond[r] != 0;
}

}  // namespace

void bondChanges(int32_t eductSlot, int32_t n, const int16_t* educt, const int16_t* product,
                 BondChanges& out) {
  const RxMolRecord& E = eductSide().mols[eductSlot];
  const RxMolRecord& P = productSide().mols[0];
  std::vector<int> pe(static_cast<size_t>(E.natoms) + 1, 0), pp(static_cast<size_t>(P.natoms) + 1, 0);
  for (int32_t i = 0; i < n; ++i) {
    if (educt[i] < 1 || educt[i] > E.natoms || product[i] < 1 || product[i] > P.natoms) continue;
    pe[static_cast<size_t>(educt[i])] = product[i];
    pp[static_cast<size_t>(product[i])] = educt[i];
  }
  out = BondChanges{};
  sideRows(E, P, pe, out.breakRows, out.breakFlags);
  sideRows(P, E, pp, out.makeRows, out.makeFlags);
}

int16_t stepCost(int32_t eductSlot, int32_t n, const int16_t* educt, const int16_t* product,
                 BondChanges& ch) {
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  const RxMolRecord& E = ed.mols[eductSlot];
  const RxMolRecord& P = pr.mols[0];
  int32_t s = 0;
  for (int32_t i = 0; i < n; ++i) {
    int e = educt[i], p = product[i];
    if (p <= 0 || e < 1 || e > E.natoms || p > P.natoms) continue;
    s = wrap16(s + 5 * std::abs(E.nhydro[e] - P.nhydro[p]) + 5 * std::abs(E.val[e] - P.val[p]));
  }
  auto pass = [&](const RxMolRecord& m, const RxWorkRecord& w, const RxRingRecord& ring,
                  std::vector<int16_t>& rows, const std::vector<uint8_t>& flags, int atom, int bonus) {
    for (size_t k = 0; k < rows.size(); ++k) {
      int r = rows[k];
      if (r <= 0) continue;
      int a = m.blist[0][r], b = m.blist[1][r];
      if (w.atomMark[a] > 0 || w.atomMark[b] > 0) {
        rows[k] = static_cast<int16_t>(-r);
        continue;
      }
      if (flags[k] < 1 && (a == atom || b == atom)) {
        rows[k] = static_cast<int16_t>(-r);
        s = wrap16(s + 5);
        if (aromaticRow(ring, m, r, 2)) s = wrap16(s + bonus);
      }
    }
  };
  for (int32_t i = 0; i < n; ++i) {
    if (product[i] <= 0) continue;
    pass(E, ed.work[eductSlot], ed.rings[eductSlot], ch.breakRows, ch.breakFlags, educt[i], 20);
    pass(P, pr.work[0], pr.rings[0], ch.makeRows, ch.makeFlags, product[i], 10);
  }
  for (int16_t& r : ch.breakRows) r = static_cast<int16_t>(std::abs(r));
  for (int16_t& r : ch.makeRows) r = static_cast<int16_t>(std::abs(r));
  return static_cast<int16_t>(s);
}

int32_t stepRes(int32_t a, int16_t& changes, int32_t b, int32_t c, int32_t d, int32_t slot) {
  MappingState& st = mappingState();
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  PairRecord& rec = st.pairs[slot];
  BondChanges ch;
  bondChanges(slot, rec.currentPairs, rec.educt, rec.product, ch);
  int32_t k = stepCost(slot, rec.currentPairs, rec.educt, rec.product, ch);
  int32_t R = changes;
  changes = static_cast<int16_t>(k);
  if (d <= 1) return 1;
  double x = c > 0 ? static_cast<double>(b) / c : b;
  double y = R + k > 0 ? static_cast<double>(a) / (R + k) : a;
  if (x <= 0) return 1;
  int32_t h = (2 - d) * 4;
  double v = (x - y) / x * 100.0;
  if (slot >= ed.loaded) return v <= std::max(1, h + 34) ? 1 : 0;
  int32_t t = std::max(1, h + 60);
  auto side = [&](const RxMolRecord& m, const RxRingRecord& ring, const std::vector<int16_t>& rows,
                  const std::vector<uint8_t>& flags, int& marked, int& aromatic) {
    std::vector<uint8_t> mark(static_cast<size_t>(m.nbonds) + 1, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
      int r = rows[i];
      if (r <= 0 || r > m.nbonds || flags[i] != 0) continue;
      mark[static_cast<size_t>(r)] = aromaticRow(ring, m, r, 3) ? 2 : 1;
    }
    marked = aromatic = 0;
    for (uint8_t v8 : mark) {
      if (v8) ++marked;
      if (v8 == 2) ++aromatic;
    }
  };
  int L, J, I, A;
  side(ed.mols[slot], ed.rings[slot], ch.breakRows, ch.breakFlags, L, J);
  int ratio = b > 0 ? a / b : a;
  if (L > 4 && t < v && ratio < 2) return 0;
  side(pr.mols[0], pr.rings[0], ch.makeRows, ch.makeFlags, I, A);
  if (I > 4 && t < v && ratio < 2) return 0;
  if (J > 0 || A > 0) return v > std::max(1, h + 15) ? 0 : 1;
  return 1;
}

}  // namespace rxmap
