// Best combination of a step: the combination of the highest score (a
// loaded educt before a copy of nearly equal score) and, within it, the
// block of the highest value weight / 4500 / cost.
#include "reaction/rxmap32/best_combination.h"

#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/trace.h"

namespace rxmap {

namespace {

float blockValue(const CombinationEntry& c, int k) {
  int32_t w = c.weight / 4500;
  return c.cost[k] >= 1 ? static_cast<float>(w) / static_cast<float>(c.cost[k]) : static_cast<float>(w);
}

// Appends block k's pairs whose atoms are both still free at index `start`
// of the slot's pair list; returns the new count, or -1 when none was free.
int32_t getTab(const CombinationEntry& c, int k, int32_t start) {
  MappingState& st = mappingState();
  PairRecord& rec = st.pairs[c.eductSlot];
  const RxWorkRecord& wE = eductSide().work[c.eductSlot];
  const RxWorkRecord& wP = productSide().work[0];
  int32_t from = k == 0 ? 0 : c.end[k - 1];
  int32_t n = start;
  for (int32_t i = from; i < c.end[k] && n < kPairSlots; ++i) {
    if (wE.atomMark[c.educt[i]] > 0 || wP.atomMark[c.product[i]] > 0) continue;
    rec.educt[n] = c.educt[i];
    rec.product[n] = c.product[i];
    ++n;
  }
  return n > start ? n : -1;
}

}  // namespace

int32_t BestComb(int16_t& chosen, int32_t& value) {
  traceStart(17, "BestComb()");
  MappingState& st = mappingState();
  CombinationTable& t = st.combis;
  chosen = -1;
  int32_t code = 0;
  int N = t.count;
  int A = -1;
  if (N == 0) {
    code = 1;
  } else if (N == 1) {
    A = 0;
  } else {
    // order[] holds the entries by ascending score.
    A = t.order[N - 1];
    int B = t.order[N - 2];
    int32_t loaded = eductSide().loaded;
    int32_t sA = t.score[N - 1], sB = t.score[N - 2];
    if (t.entry[A].eductSlot >= loaded && t.entry[B].eductSlot < loaded && sA != 0 &&
        static_cast<double>(sA - sB) / sA < 0.01)
      A = B;
    if (t.entry[A].weight / 4500 < 1 || t.entry[B].weight / 4500 < 1) code = 2;
  }
  if (code == 0 && A >= 0) {
    const CombinationEntry& c = t.entry[A];
    value = c.weight / 4500;
    int best = 0;
    for (int k = 1; k < c.blocks; ++k)
      if (blockValue(c, k) > blockValue(c, best)) best = k;
    PairRecord& rec = st.pairs[c.eductSlot];
    int32_t n = getTab(c, best, rec.currentPairs);
    if (n < 0) {
      code = 4;
    } else {
      rec.currentPairs = static_cast<int16_t>(n);
      chosen = static_cast<int16_t>(A);
    }
  }
  if (code != 0) traceError("BestComb()", code);
  traceEnd(17, "BestComb()");
  return code;
}

}  // namespace rxmap
