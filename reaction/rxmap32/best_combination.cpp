// Best combination of a step. With one combination its cheapest block is
// mapped. With more, the two of the highest score (a loaded educt before a
// copy of nearly equal score) are compared block by block: the pair of
// blocks that share no product atom and have the best values decides which
// block is mapped. When every pair of blocks overlaps, the swap tests decide
// which combination keeps the shared product atoms.
#include "reaction/rxmap32/best_combination.h"

#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/swap_tests.h"
#include "reaction/rxmap32/trace.h"

#include <algorithm>
#include <vector>

namespace rxmap {

namespace {

// Table value of block k: weight / 4500 / cost (the weight alone at cost 0).
float blockValue(const CombinationEntry& c, int k) {
  int32_t w = c.weight / 4500;
  return c.cost[k] >= 1 ? static_cast<float>(w) / static_cast<float>(c.cost[k]) : static_cast<float>(w);
}

struct PairList {
  std::vector<int16_t> educt, product;
};

// Block k's pairs whose atoms are both still free.
PairList freePairs(const CombinationEntry& c, int k) {
  const RxWorkRecord& wE = eductSide().work[c.eductSlot];
  const RxWorkRecord& wP = productSide().work[0];
  PairList l;
  int32_t from = k == 0 ? 0 : c.end[k - 1];
  for (int32_t i = from; i < c.end[k]; ++i) {
    if (wE.atomMark[c.educt[i]] > 0 || wP.atomMark[c.product[i]] > 0) continue;
    l.educt.push_back(c.educt[i]);
    l.product.push_back(c.product[i]);
  }
  return l;
}

// Number of product atoms of block k of c (free pairs) that `list` holds.
int overlap(const PairList& list, const CombinationEntry& c, int k) {
  PairList other = freePairs(c, k);
  int n = 0;
  for (int16_t p : other.product)
    if (std::find(list.product.begin(), list.product.end(), p) != list.product.end()) ++n;
  return n;
}

// Appends block k's free pairs to the slot's pair list; false when none.
bool appendBlock(const CombinationEntry& c, int k) {
  PairRecord& rec = mappingState().pairs[c.eductSlot];
  PairList l = freePairs(c, k);
  if (l.educt.empty()) return false;
  int32_t n = rec.currentPairs;
  for (size_t i = 0; i < l.educt.size() && n < kPairSlots; ++i, ++n) {
    rec.educt[n] = l.educt[i];
    rec.product[n] = l.product[i];
  }
  rec.currentPairs = static_cast<int16_t>(n);
  return true;
}

SwapPairs swapPairs(const CombinationEntry& c, int k) {
  PairList l = freePairs(c, k);
  SwapPairs s;
  s.eductSlot = c.eductSlot;
  s.educt = l.educt;
  s.product = l.product;
  return s;
}

int cheapestBlock(const CombinationEntry& c) {
  int best = -1, bound = 10000;
  for (int k = 0; k < c.blocks; ++k)
    if (c.cost[k] < bound) {
      bound = c.cost[k];
      best = k;
    }
  return best;
}

}  // namespace

int32_t BestComb(int16_t& chosen, int32_t& value) {
  traceStart(17, "BestComb()");
  CombinationTable& t = mappingState().combis;
  chosen = -1;
  int32_t code = 0;
  int N = t.count;
  if (N == 0) {
    code = 1;
  } else if (N == 1) {
    const CombinationEntry& c = t.entry[0];
    value = c.weight / 4500;
    int k = cheapestBlock(c);
    if (k < 0)
      code = 21;
    else if (!appendBlock(c, k))
      code = 4;
    else
      chosen = 0;
  } else {
    // order[] holds the entries by ascending score.
    int A = t.order[N - 1], B = t.order[N - 2];
    int32_t sA = t.score[N - 1], sB = t.score[N - 2];
    int32_t loaded = eductSide().loaded;
    if (t.entry[A].eductSlot >= loaded && t.entry[B].eductSlot < loaded && sA != 0 &&
        static_cast<double>(sA - sB) / sA < 0.01)
      std::swap(A, B);
    const CombinationEntry& ca = t.entry[A];
    const CombinationEntry& cb = t.entry[B];
    int32_t v = ca.weight / 4500, u = cb.weight / 4500;
    if (v < 1 || u < 1) {
      code = 2;
    } else {
      int pickComb = -1, pickBlock = -1;
      bool found = false;
      float Z1 = 0, Z2 = 0, m = 0;
      int F = -1, Smax = 0, S = 0;
      for (int K = 0; K < ca.blocks; ++K) {
        Smax = std::max(Smax, S);
        S = 0;
        float tie = 0;
        float a = blockValue(ca, K);
        if (a > m) {
          m = a;
          F = K;
        }
        PairList listA = freePairs(ca, K);
        if (traceLevel(17) > 1) tracePrintf(" GASAMTTABELLE NACH LADEN DES GROESSTEN SKELETTS \n");
        if (listA.educt.empty()) continue;
        for (int P = 0; P < cb.blocks; ++P) {
          // A block of B whose pairs are all mapped already is no partner:
          // it shares no product atom, but as a partner it could win the
          // step with nothing to map while A's block is free to take.
          if (freePairs(cb, P).educt.empty() || overlap(listA, cb, P) != 0) continue;
          ++S;
          float b = blockValue(cb, P);
          if (!found || a > Z1 || b > Z1) {
            if (b <= a) {
              pickComb = A, pickBlock = K, Z1 = a, Z2 = b;
            } else if (u >= 2) {
              pickComb = B, pickBlock = P, Z1 = b, Z2 = a;
            } else if (a > Z1) {
              pickComb = A, pickBlock = K;
            }
            found = true;
          } else if (a == Z1) {
            tie = std::max(tie, b);
            if (b > Z2) {
              pickComb = A, pickBlock = K, Z2 = b;
            } else if (S > Smax && tie >= Z2) {
              pickComb = A, pickBlock = K, Z2 = tie;
            }
          } else if (b == Z1 && u >= 2 && a > Z2) {
            pickComb = B, pickBlock = P, Z2 = a;
          }
        }
      }
      if (pickComb < 0 && F >= 0) {
        // Every pair of blocks overlaps: among A's best blocks the one with
        // the least overlap meets B's best partner, and the swap tests
        // decide who keeps the shared product atoms.
        int least = 10000, Pstar = -1, Fbest = F;
        float bestPartner = -10000.0f;
        for (int K2 = F; K2 < ca.blocks; ++K2) {
          if (K2 != F && blockValue(ca, K2) < m) continue;
          PairList listA = freePairs(ca, K2);
          for (int P = 0; P < cb.blocks; ++P) {
            float b = blockValue(cb, P);
            if (b < bestPartner) continue;
            if (b > bestPartner) {
              Pstar = P;
              bestPartner = b;
            }
            int lap = overlap(listA, cb, P);
            if (lap < least) {
              Pstar = P;
              bestPartner = b;
              Fbest = K2;
              least = lap;
            }
          }
        }
        F = Fbest;
        int decision = 1, contained = 0;
        if (Pstar >= 0) {
          SwapPairs sa = swapPairs(ca, F), sb = swapPairs(cb, Pstar);
          // Blocks without a shared product atom (B's block may have no
          // free pair left) have nothing to swap: A keeps its block rather
          // than the step failing.
          if (SWPTAB1(sa, sb, decision, contained) == 0 && decision == 2 && contained == 0)
            SWPTAB0(sa, sb, decision);
        }
        if (decision == 2) {
          pickComb = B;
          pickBlock = Pstar;
        } else {
          pickComb = A;
          pickBlock = F;
        }
      }
      if (pickComb < 0) {
        pickComb = A;
        pickBlock = F >= 0 ? F : 0;
      }
      value = pickComb == A ? v : u;
      if (!appendBlock(t.entry[pickComb], pickBlock))
        code = 4;
      else
        chosen = static_cast<int16_t>(pickComb);
    }
  }
  if (code != 0) traceError("BestComb()", code);
  traceEnd(17, "BestComb()");
  return code;
}

}  // namespace rxmap
