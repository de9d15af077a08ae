// Step judgement of the mapping core.
#include "reaction/rxmap32/step_judgement.h"

#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/wrap_arithmetic.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace rxmap {

namespace {

// Weighs one mapping step by the hydrogens, valences and bonds it changes, and decides whether to
// keep it. stepRes has the evaluator list the changed bonds of the slot's pairs, stepCost turns
// them into one number, and stepRes compares mapped atoms per change before and after the step.
// Rows are negated in the lists while they are counted, so stepCost has to make them positive
// again before stepRes reads the same lists.
bool aromaticRow(const RxRingRecord& ring, const RxMolRecord& m, int r, int atomMark) {
  int a = m.blist[0][r], b = m.blist[1][r];
  if (a < 1 || a > m.natoms || b < 1 || b > m.natoms) return false;
  return ring.aroAtom[a] >= atomMark && ring.aroAtom[b] >= atomMark && ring.aroBond[r] != 0;
}

// Counts the changed bonds at `atom` that no committed atom touches.
void countBonds(int32_t& s, const RxMolRecord& m, const RxWorkRecord& w, const RxRingRecord& ring,
                ChangedBonds& list, int atom, int bonus) {
  for (int k = 0; k < list.count; ++k) {
    int r = list.rows[k];
    if (r <= 0 || r > m.nbonds) continue;
    int a = m.blist[0][r], b = m.blist[1][r];
    // A bond with a committed end adds no cost; negating its row lets later atoms skip it at once.
    if ((a >= 1 && a <= m.natoms && w.atomMark[a] > 0) || (b >= 1 && b <= m.natoms && w.atomMark[b] > 0)) {
      list.rows[k] = static_cast<int16_t>(-r);
      continue;
    }
    // Negating the row charges a bond between two paired atoms only once. An aromatic educt bond
    // costs 5 + 20 = 25, a product one 5 + 10 = 15.
    if (list.flags[k] < 1 && (a == atom || b == atom)) {
      list.rows[k] = static_cast<int16_t>(-r);
      s = wrap16(s + 5);
      if (aromaticRow(ring, m, r, 2)) s = wrap16(s + bonus);
    }
  }
}

}  // namespace

int16_t stepCost(int32_t eductSlot, int32_t productSlot, int32_t n, const int16_t* educt,
                 const int16_t* product, ChangedBonds& make, ChangedBonds& brk) {
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  const RxMolRecord& E = ed.mols[eductSlot];
  const RxMolRecord& P = pr.mols[productSlot];
  int32_t s = 0;
  for (int32_t i = 0; i < n; ++i) {
    int e = educt[i], p = product[i];
    if (p <= 0 || e < 1 || e > E.natoms || p > P.natoms) continue;
    s = wrap16(s + 5 * std::abs(E.nhydro[e] - P.nhydro[p]) + 5 * std::abs(E.val[e] - P.val[p]));
  }
  for (int32_t i = 0; i < n; ++i) {
    if (product[i] <= 0) continue;
    countBonds(s, E, ed.work[eductSlot], ed.rings[eductSlot], brk, educt[i], 20);
    countBonds(s, P, pr.work[productSlot], pr.rings[productSlot], make, product[i], 10);
  }
  for (int k = 0; k < brk.count; ++k) brk.rows[k] = static_cast<int16_t>(std::abs(brk.rows[k]));
  for (int k = 0; k < make.count; ++k) make.rows[k] = static_cast<int16_t>(std::abs(make.rows[k]));
  return static_cast<int16_t>(s);
}

int32_t stepRes(int32_t a, int16_t& changes, int32_t b, int32_t c, int32_t d, int32_t slot, int32_t productSlot) {
  MappingState& st = mappingState();
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  PairRecord& rec = st.pairs[slot];
  ChangedBonds make{}, brk{};
  evlMap(slot, productSlot, rec.educt, rec.product, rec.currentPairs, make, brk);
  int32_t k = stepCost(slot, productSlot, rec.currentPairs, rec.educt, rec.product, make, brk);
  int32_t R = changes;
  // The step's own count goes out even when the step is then rejected, so the incoming total is
  // kept in R first.
  changes = static_cast<int16_t>(k);
  if (d <= 1) return 1;
  double x = c > 0 ? static_cast<double>(b) / c : b;
  double y = R + k > 0 ? static_cast<double>(a) / (R + k) : a;
  if (x <= 0) return 1;
  int32_t h = (2 - d) * 4;
  // Percentage by which atoms per change fall: 12 atoms at 10 changes give x = 1.2, 15 at 25 give
  // y = 0.6, so v = 50. An improved ratio makes v negative.
  double v = (x - y) / x * 100.0;
  // Slots past the loaded educts have one limit: 34 at step 2, 30 at step 3, and 1 from step 11
  // on.
  if (slot >= ed.loaded) return v <= std::max(1, h + 34) ? 1 : 0;
  int32_t t = std::max(1, h + 60);
  // Marks of the changed rows: 1, or 2 for a bond of a benzenoid ring.
  auto side = [](const RxMolRecord& m, RxWorkRecord& w, const RxRingRecord& ring, const ChangedBonds& list,
                 int& marked, int& aromatic) {
    // groupUsed is scratch space here, indexed by bond row, so its former contents are lost and a
    // row listed twice counts once.
    for (int r = 0; r <= m.nbonds; ++r) w.groupUsed[r] = 0;
    for (int i = 0; i < list.count; ++i) {
      int r = list.rows[i];
      if (r <= 0 || r > m.nbonds || list.flags[i] != 0) continue;
      w.groupUsed[r] = aromaticRow(ring, m, r, 3) ? 2 : 1;
    }
    marked = aromatic = 0;
    for (int r = 1; r <= m.nbonds; ++r) {
      if (w.groupUsed[r]) ++marked;
      if (w.groupUsed[r] == 2) ++aromatic;
    }
  };
  int L, J, I, A;
  int ratio = b > 0 ? a / b : a;
  side(ed.mols[slot], ed.work[slot], ed.rings[slot], brk, L, J);
  if (L > 4 && t < v && ratio < 2) return 0;
  side(pr.mols[productSlot], pr.work[productSlot], pr.rings[productSlot], make, I, A);
  if (I > 4 && t < v && ratio < 2) return 0;
  // A changed benzenoid bond on either side tightens the limit to 15 at step 2, 11 at step 3 and 1
  // from step 6 on.
  if (J > 0 || A > 0) return v > std::max(1, h + 15) ? 0 : 1;
  return 1;
}

}  // namespace rxmap
