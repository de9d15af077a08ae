// Pricing of atom correspondences and the table of the cheapest distinct
// solutions of one skeleton search.
#include "reaction/rxmap32/mapping_tables.h"

#include "reaction/rxmap32/trace.h"
#include "reaction/rxmap32/wrap_arithmetic.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace rxmap {

// Prices a pairing of educt and product atoms and keeps a bounded table of distinct pairings.
// solCost adds up hydrogen, npiel and bond changes and also derives a 16-bit type from the changed
// bonds; insertSol uses that type to drop duplicates and the cost to decide what gives way when
// the table is full. The mapping state is one static object, built on the first call and shared by
// all callers.
MappingState& mappingState() {
  static MappingState state;
  return state;
}

// Shell sort, ascending and in place; order[k] ends as the original index of the value now at k.
// For 30, 10, 20 the values become 10, 20, 30 and order becomes 1, 2, 0. Equal values may change
// their relative order.
void shlSort(int32_t* values, int16_t* order, int32_t n) {
  for (int32_t k = 0; k < n; ++k) order[k] = static_cast<int16_t>(k);
  for (int32_t g = n / 2; g >= 1; g /= 2) {
    for (int32_t i = 0; i + g < n; ++i) {
      if (!(values[i + g] < values[i])) continue;
      int32_t c = values[i + g];
      int16_t ci = order[i + g];
      values[i + g] = values[i];
      order[i + g] = order[i];
      int32_t j = i;
      while (j - g >= 0 && values[j - g] > c) {
        values[j] = values[j - g];
        order[j] = order[j - g];
        j -= g;
      }
      values[j] = c;
      order[j] = ci;
    }
  }
}

// The sum depends on who is paired with whom, not on the order of the pairs: 1-2 and 3-1 give 3*1
// + 2*3 = 9, while 1-1 and 3-2 give 2*1 + 3*3 = 11.
int16_t solSum(const int16_t* educt, const int16_t* product, int32_t n) {
  int32_t s = 0;
  for (int32_t i = 0; i < n; ++i) s = wrap16(s + (product[i] + 1) * educt[i]);
  return static_cast<int16_t>(s);
}

namespace {

bool hasBond(const RxMolRecord* m, int a, int b) {
  if (a < 1 || a > m->natoms || b < 1 || m->bfirst[a] <= 0) return false;
  for (int r = m->bfirst[a]; r <= m->blast[a]; ++r)
    if (m->blist[1][r] == b) return true;
  return false;
}

// Carbon-carbon bonds of order 1, 2, 3 cost 6, 9, 12, with higher orders priced as 3; other bonds
// cost 4, 6, 8.
int32_t brokenCost(bool carbonCarbon, int order) {
  if (carbonCarbon) return 5 + (std::min(order, 3) - 1) * 3 + 1;
  return 5 + (order - 1) * 2 - 1;
}

int32_t madeCost(bool carbonCarbon, int order) {
  if (carbonCarbon) return order > 3 ? 5 + 2 : 5 + (order - 1) * 3 + 1;
  return 5 + (order - 1) * 2 - 1;
}

// Counts the bonds of one side that the correspondence does not keep.
// `self` and `other` are the pair indexes of the two molecules' atoms.
void sideChanges(const RxMolRecord* m, const RxMolRecord* o, const std::vector<int>& self,
                 const int16_t* mine, const int16_t* theirs,
                 int32_t n, bool made, int32_t& cost, int32_t& sum) {
  int na = m->natoms;
  std::vector<uint8_t> counted(static_cast<size_t>(na + 1) * static_cast<size_t>(na + 1), 0);
  for (int32_t i = 0; i < n; ++i) {
    int e = mine[i], p = theirs[i];
    if (e < 1 || e > na || m->bfirst[e] <= 0) continue;
    for (int r = m->bfirst[e]; r <= m->blast[e]; ++r) {
      int u = m->blist[1][r];
      if (u < 1 || u > na) continue;
      if (counted[static_cast<size_t>(e) * (na + 1) + u]) continue;
      // Marks the reverse direction, so a bond with both ends in the pairing is priced once, from
      // the end met first.
      counted[static_cast<size_t>(u) * (na + 1) + e] = 1;
      // An unpaired neighbour has index -1, so its bond counts as changed. Bond order is not
      // compared: a bond present on both sides is kept whatever its order.
      int pu = self[static_cast<size_t>(u)];
      bool kept = pu >= 0 && hasBond(o, p, theirs[pu]);
      if (kept) continue;
      bool cc = m->attyp[e] == 6 && m->attyp[u] == 6;
      int order = m->blist[2][r];
      cost += made ? madeCost(cc, order) : brokenCost(cc, order);
      sum = wrap16(sum + wrap16(e * e) + wrap16(u * u));
    }
  }
}

}  // namespace

int32_t solCost(const RxMolRecord* E, const RxMolRecord* P, const int16_t* educt,
                const int16_t* product, int32_t n, int16_t* type) {
  // Inverse lookup from atom number to pair index, -1 for atoms outside the pairing.
  std::vector<int> pe(static_cast<size_t>(E->natoms) + 1, -1);
  std::vector<int> pp(static_cast<size_t>(P->natoms) + 1, -1);
  for (int32_t i = 0; i < n; ++i) {
    if (educt[i] >= 1 && educt[i] <= E->natoms) pe[static_cast<size_t>(educt[i])] = i;
    if (product[i] >= 1 && product[i] <= P->natoms) pp[static_cast<size_t>(product[i])] = i;
  }
  int32_t c = 0;
  for (int32_t i = 0; i < n; ++i) {
    int e = educt[i], p = product[i];
    if (e < 1 || e > E->natoms || p < 1 || p > P->natoms) continue;
    if (E->nhydro[e] != P->nhydro[p])
      c += (E->attyp[e] == 6 ? 5 : 4) * std::abs(E->nhydro[e] - P->nhydro[p]);
    c += std::abs(static_cast<int32_t>(wrap16(E->npiel[e] - P->npiel[p])));
  }
  int32_t b = 0, a = 0;
  sideChanges(E, P, pe, educt, product, n, false, c, b);
  sideChanges(P, E, pp, product, educt, n, true, c, a);
  // With only a carbon-carbon single bond 2-3 made, a is 4 + 9 = 13 and c is 6, giving type 13006.
  // The same bond broken gives 13*8096 + 6 = 105254, which wraps to -25818, so the next line falls
  // back to the cost, 6.
  int16_t t = wrap16(a * 1000 + b * 8096 + c);
  if (t < 1) t = wrap16(c);
  if (type) *type = t;
  return c;
}

namespace {

// On a tie the lowest slot wins. The result is only meaningful for a count of at least 1.
int highestCostSlot(const RxSolutionTable& t, int count) {
  int worst = 0;
  for (int s = 1; s < count; ++s)
    if (t.cost[s] > t.cost[worst]) worst = s;
  return worst;
}

}  // namespace

void insertSol(const int16_t* educt, const int16_t* product, int32_t n, int32_t cost, int16_t type) {
  MappingState& st = mappingState();
  RxSolutionTable& t = currentSolutions();
  st.solutionSize = static_cast<int16_t>(n);
  // A free pairing has no changed bonds, so solCost gives type 0 for each one; solSum tells
  // different free pairings apart.
  if (cost == 0) type = solSum(educt, product, n);
  for (int s = 0; s < t.count; ++s)
    if (t.type[s] == type) return;
  int slot = t.count;
  int start = slot == 0 ? 0 : t.end[slot - 1];
  // A new slot needs both a free entry and room for its n pairs; otherwise the costliest solution
  // must give way.
  bool replace = slot >= kMaxSolutions || start + n > kSolutionPairs || start > kSolutionPairs - 1;
  if (replace) {
    if (t.count == 0) return;
    slot = highestCostSlot(t, t.count);
    // Only a strictly cheaper solution replaces an old one, so on equal cost the earlier one
    // stays.
    if (!(cost < t.cost[slot])) return;
    start = slot == 0 ? 0 : t.end[slot - 1];
    // Every solution of one search has the same size, so the slot keeps its range.
    if (t.end[slot] - start != n) return;
  } else {
    ++t.count;
  }
  t.end[slot] = static_cast<int16_t>(start + n);
  t.cost[slot] = static_cast<int16_t>(cost);
  t.reserved[slot] = 0;
  t.type[slot] = type;
  for (int32_t i = 0; i < n; ++i) {
    t.educt[start + i] = educt[i];
    t.product[start + i] = product[i];
  }
  if (traceOn(16)) {
    traceDashes(80);
    tracePrintf("\n   ----> insertSol  GGS-SOLUTION# %d , CD:%d  Type:%d\n", slot, static_cast<int>(cost), type);
    tracePrintf("        FSTSOL:%d   LSTSOL:%d \n", start, start + n);
    const int16_t* rows[2] = {t.educt + start, t.product + start};
    traceMatrix(rows, n, 2, "Tab Solution", 0);
    traceDashes(80);
  }
}

}  // namespace rxmap
