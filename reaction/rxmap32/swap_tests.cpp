// Cost of the shared atoms of two overlapping blocks: hydrogen and valence
// changes of each pair and the bonds that the pair's atoms make, break or
// lower, as the evaluator lists them.
#include "reaction/rxmap32/swap_tests.h"

#include "reaction/rxmap32/mapping_evaluator.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/trace.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace rxmap {

namespace {

// Prices two competing pair lists and decides which one keeps the product atoms they share. Each
// price takes two steps: evaluate runs the evaluator and fills the change arrays, then swpCost
// adds up atom and bond costs and zeroes entries of those arrays. The arrays are therefore good
// for one swpCost call, and evaluate has to run again before the next. SWPTAB1 prices just the
// shared atoms, while SWPTAB0 prices both whole lists with and without them. Product slot 0 is
// used throughout.
constexpr int kOverlapList = 60;

struct ChangeArrays {
  std::vector<int16_t> educt, product;  // per atom
};

// Returns 0 both for an atom number out of range and for a committed atom, so callers need one
// test to leave out either.
int16_t maskedType(const RxMolRecord& m, const RxWorkRecord& w, int a) {
  if (a < 1 || a > m.natoms) return 0;
  return w.atomMark[a] > 0 ? 0 : m.attyp[a];
}

// Evaluates the list and fills the change arrays from the changed atoms.
void evaluate(const SwapPairs& L, ChangedBonds& pb, ChangedBonds& eb, ChangeArrays& ch) {
  const RxMolRecord& E = eductSide().mols[L.eductSlot];
  const RxMolRecord& P = productSide().mols[0];
  int32_t n = static_cast<int32_t>(L.educt.size());
  pb = ChangedBonds{};
  eb = ChangedBonds{};
  evlMap(L.eductSlot, 0, L.educt.data(), L.product.data(), n, pb, eb);
  ch.educt.assign(static_cast<size_t>(E.natoms) + 1, 0);
  ch.product.assign(static_cast<size_t>(P.natoms) + 1, 0);
  // The values cross over: a change listed for a product atom is stored under its educt partner,
  // and the loop over the educt list below does the reverse. Here values of 0 or less are dropped,
  // whereas the educt loop takes them as they are.
  const ChangedAtoms& pa = productChangedAtoms();
  for (int i = 0; i < pa.count && i < 31; ++i) {
    if (pa.value[i] <= 0) continue;
    for (int32_t k = 0; k < n; ++k)
      if (L.product[static_cast<size_t>(k)] == pa.atom[i] && L.educt[static_cast<size_t>(k)] >= 1 &&
          L.educt[static_cast<size_t>(k)] <= E.natoms)
        ch.educt[static_cast<size_t>(L.educt[static_cast<size_t>(k)])] = pa.value[i];
  }
  const ChangedAtoms& ea = eductChangedAtoms();
  for (int i = 0; i < ea.count && i < 31; ++i)
    for (int32_t k = 0; k < n; ++k)
      if (L.educt[static_cast<size_t>(k)] == ea.atom[i] && L.product[static_cast<size_t>(k)] >= 1 &&
          L.product[static_cast<size_t>(k)] <= P.natoms)
        ch.product[static_cast<size_t>(L.product[static_cast<size_t>(k)])] = ea.value[i];
}

int32_t bondCost(const RxMolRecord& m, const RxWorkRecord& w, const RxRingRecord& ring, int r,
                 uint8_t flag, const std::vector<int16_t>& change, int other, bool educt) {
  int a = m.blist[0][r], b = m.blist[1][r];
  // A flagged bond is priced by the change stored for its other end, not by its order, and the
  // committed marks are not looked at. A stored change of 2 costs 22.
  if (flag > 0) return 11 * std::abs(other >= 0 && other < static_cast<int>(change.size()) ? change[static_cast<size_t>(other)] : 0);
  int16_t ta = maskedType(m, w, a), tb = maskedType(m, w, b);
  if (ta <= 0 || tb <= 0) return 0;
  bool aromatic = ring.aroBond && ring.aroBond[r] != 0;
  int order = m.blist[2][r];
  if (ta == 6 && tb == 6) {
    // Breaking such an aromatic carbon bond in the educt costs twice as much as making one in the
    // product.
    if (aromatic && ring.aroAtom[a] > 1 && ring.aroAtom[b] > 1) return educt ? 48 : 24;
    if (aromatic) return 15;
    // Carbon to carbon costs 12, 18 or 24 for order 1, 2 or 3; the last line gives 10, 14 or 18
    // when another element takes part.
    return 12 + 6 * (order - 1);
  }
  if (aromatic) return 13;
  return 10 + 4 * (order - 1);
}

// Cost of the pairs (e[i], p[i]) under the given changed-bond lists;
// `skipProduct` rows of the product list are left out.
int32_t swpCost(int32_t eductSlot, const std::vector<int16_t>& e, const std::vector<int16_t>& p,
                const ChangedBonds& pb, const ChangedBonds& eb, ChangeArrays& ch,
                const std::vector<bool>& skipProduct) {
  const RxMolRecord& E = eductSide().mols[eductSlot];
  const RxMolRecord& P = productSide().mols[0];
  const RxWorkRecord& wE = eductSide().work[eductSlot];
  const RxWorkRecord& wP = productSide().work[0];
  const RxRingRecord& rE = eductSide().rings[eductSlot];
  const RxRingRecord& rP = productSide().rings[0];
  int32_t cost = 0;
  for (size_t i = 0; i < e.size(); ++i) {
    int ea = e[i], pa = p[i];
    if (ea < 1 || pa < 1 || ea > E.natoms || pa > P.natoms) continue;
    if (maskedType(P, wP, pa) <= 0 || maskedType(E, wE, ea) <= 0) continue;
    // A carbon pair that differs by one hydrogen and one valence unit costs 11 * (1 + 1) = 22, any
    // other element 18.
    int f = P.attyp[pa] == 6 ? 11 : 9;
    cost += f * (std::abs(P.nhydro[pa] - E.nhydro[ea]) + std::abs(P.val[pa] - E.val[ea]));
    // This pair's change has just been paid for, so a flagged bond leading to it must not charge
    // it again. That is why this loop runs to its end before any bond is priced.
    ch.educt[static_cast<size_t>(ea)] = 0;
    ch.product[static_cast<size_t>(pa)] = 0;
  }
  // A bond between two listed atoms is met from both ends; the sets let it be charged once per
  // side.
  std::set<int> countedP, countedE;
  for (size_t i = 0; i < e.size(); ++i) {
    int ea = e[i], pa = p[i];
    if (pa >= 1 && pa <= P.natoms)
      for (int k = 0; k < pb.count && k < 31; ++k) {
        int r = pb.rows[k];
        if (r < 1 || r > P.nbonds || countedP.count(r)) continue;
        if (!skipProduct.empty() && skipProduct[static_cast<size_t>(k)]) continue;
        int a = P.blist[0][r], b = P.blist[1][r];
        if (a != pa && b != pa) continue;
        countedP.insert(r);
        cost += bondCost(P, wP, rP, r, pb.flags[k], ch.product, a == pa ? b : a, false);
      }
    if (ea >= 1 && ea <= E.natoms)
      for (int k = 0; k < eb.count && k < 31; ++k) {
        int r = eb.rows[k];
        if (r < 1 || r > E.nbonds || countedE.count(r)) continue;
        int a = E.blist[0][r], b = E.blist[1][r];
        if (a != ea && b != ea) continue;
        countedE.insert(r);
        cost += bondCost(E, wE, rE, r, eb.flags[k], ch.educt, a == ea ? b : a, true);
      }
  }
  return cost;
}

// Product atoms of B's list that A's list holds (at most 60 listed); the
// full count is returned through `total`.
std::vector<int16_t> overlapList(const SwapPairs& A, const SwapPairs& B, int& total) {
  std::vector<int16_t> out;
  total = 0;
  for (int16_t p : B.product)
    if (std::find(A.product.begin(), A.product.end(), p) != A.product.end()) {
      ++total;
      if (static_cast<int>(out.size()) < kOverlapList) out.push_back(p);
    }
  return out;
}

int16_t partnerOf(const SwapPairs& L, int16_t p) {
  // The first match wins. The 0 for an absent atom is below the valid range, so swpCost would skip
  // that pair.
  for (size_t k = 0; k < L.product.size(); ++k)
    if (L.product[k] == p) return L.educt[k];
  return 0;
}

// The product rows of `list` that `other` also lists, by their two atoms.
std::vector<bool> sharedRows(const ChangedBonds& list, const ChangedBonds& other) {
  const RxMolRecord& P = productSide().mols[0];
  std::vector<bool> skip(31, false);
  for (int k = 0; k < list.count && k < 31; ++k) {
    int r = list.rows[k];
    if (r < 1 || r > P.nbonds) continue;
    int a = P.blist[0][r], b = P.blist[1][r];
    for (int j = 0; j < other.count && j < 31; ++j) {
      int q = other.rows[j];
      if (q < 1 || q > P.nbonds) continue;
      int c = P.blist[0][q], d = P.blist[1][q];
      // Rows are compared by their end atoms in either order, so different row numbers joining the
      // same two atoms still match.
      if ((a == c && b == d) || (a == d && b == c)) skip[static_cast<size_t>(k)] = true;
    }
  }
  return skip;
}

SwapPairs withoutShared(const SwapPairs& L, const std::vector<int16_t>& shared) {
  SwapPairs out = L;
  for (size_t k = 0; k < out.product.size(); ++k)
    if (std::find(shared.begin(), shared.end(), out.product[k]) != shared.end()) {
      // Negated pairs keep their places and the list its length, yet swpCost passes over them
      // because their numbers are below 1.
      out.educt[k] = static_cast<int16_t>(-out.educt[k]);
      out.product[k] = static_cast<int16_t>(-out.product[k]);
    }
  return out;
}

}  // namespace

int32_t SWPTAB1(const SwapPairs& A, const SwapPairs& B, int& decision, int& contained) {
  TraceScope scope(17, "SWPTAB1()");
  decision = 1;
  contained = 0;
  int total = 0;
  std::vector<int16_t> shared = overlapList(A, B, total);
  if (shared.empty()) return 2;
  ChangedBonds pb{}, eb{};
  ChangeArrays ch;
  std::vector<int16_t> e(shared.size());
  // The whole list is evaluated although only the shared pairs are priced, so the changed bonds
  // reflect the complete block.
  evaluate(A, pb, eb, ch);
  for (size_t i = 0; i < shared.size(); ++i) e[i] = partnerOf(A, shared[i]);
  int32_t costA = swpCost(A.eductSlot, e, shared, pb, eb, ch, {});
  evaluate(B, pb, eb, ch);
  for (size_t i = 0; i < shared.size(); ++i) e[i] = partnerOf(B, shared[i]);
  int32_t costB = swpCost(B.eductSlot, e, shared, pb, eb, ch, {});
  // On equal cost A keeps the atoms.
  decision = costB < costA ? 2 : 1;
  // The full count is needed because the shared list stops at 60. With 8 pairs in A and 5 in B,
  // all 5 of B's product atoms must be shared.
  contained = decision == 2 && B.educt.size() < A.educt.size() && total >= static_cast<int>(B.educt.size());
  return 0;
}

int32_t SWPTAB0(const SwapPairs& A, const SwapPairs& B, int& decision) {
  TraceScope scope(17, "SWPTAB0()");
  int total = 0;
  std::vector<int16_t> shared = overlapList(A, B, total);
  ChangedBonds pbA{}, ebA{}, pbA2{}, ebA2{}, pbB{}, ebB{}, pbB2{}, ebB2{};
  ChangeArrays ch;
  evaluate(A, pbA, ebA, ch);
  int32_t costA = swpCost(A.eductSlot, A.educt, A.product, pbA, ebA, ch, {});
  SwapPairs A2 = withoutShared(A, shared);
  evaluate(A2, pbA2, ebA2, ch);
  int32_t costA2 = swpCost(A.eductSlot, A2.educt, A2.product, pbA2, ebA2, ch, {});
  evaluate(B, pbB, ebB, ch);
  // In the sum with A2, a product bond that both lists change would count twice, so B leaves out
  // the rows A2 already has. A2 must be evaluated before this; B2 is set against A's rows in the
  // same way.
  int32_t costB = swpCost(B.eductSlot, B.educt, B.product, pbB, ebB, ch, sharedRows(pbB, pbA2));
  SwapPairs B2 = withoutShared(B, shared);
  evaluate(B2, pbB2, ebB2, ch);
  int32_t costB2 = swpCost(B.eductSlot, B2.educt, B2.product, pbB2, ebB2, ch, sharedRows(pbB2, pbA));
  // Compares B whole plus reduced A with A whole plus reduced B. Costs of 50 + 20 against 40 + 25
  // give 70 >= 65, so A keeps the atoms, as it also does on a tie.
  decision = costB + costA2 >= costA + costB2 ? 1 : 2;
  return 0;
}

}  // namespace rxmap
