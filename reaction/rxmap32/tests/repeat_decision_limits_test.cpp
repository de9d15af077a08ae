// The numbers of the repeat decision, each shown by a small reaction whose
// outcome turns with it: the size of a change that is too small to look at
// ring systems, and how many changed bonds of a partly mapped aromatic ring
// ask for its protection on each side.
#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/prep_rx.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/repeat_decision.h"
#include "reaction/rxmap32/sphere_descriptors.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rxtest;

namespace {

// A block of the given pairs, with `assignedEduct` and `assignedProduct`
// already mapped by an earlier step. Returns the ring-protection code.
int32_t decide(const TestMolecule& educt, const TestMolecule& product, const std::vector<int>& e,
               const std::vector<int>& p, const std::vector<int>& assignedEduct = {},
               const std::vector<int>& assignedProduct = {}) {
  TestReaction r(product, {educt});
  EXPECT_EQ(rxmap::prepRx(r.mols.data(), &r.rxn), 0);
  rxmap::ringDesc(rxmap::eductSide());
  rxmap::ringDesc(rxmap::productSide());
  rxmap::productSide().inUse = 1;
  for (rxmap::RxSide* side : {&rxmap::eductSide(), &rxmap::productSide()}) {
    for (int a = 0; a <= side->atomCap[0]; ++a) side->work[0].atomMark[a] = 0;
    for (int k = 0; k < rxmap::kRingSlots; ++k) side->rings[0].matchState[k] = 0;
  }
  for (int a : assignedEduct) rxmap::eductSide().work[0].atomMark[a] = 1;
  for (int a : assignedProduct) rxmap::productSide().work[0].atomMark[a] = 1;
  rxmap::RxSolutionTable t{};
  t.count = 1;
  for (size_t i = 0; i < e.size(); ++i) {
    t.educt[i] = static_cast<int16_t>(e[i]);
    t.product[i] = static_cast<int16_t>(p[i]);
  }
  t.end[0] = static_cast<int16_t>(e.size());
  int32_t code = -7;
  rxmap::repRun(0, code, t);
  return code;
}

std::vector<int> upTo(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

// Cyclohexane with a chain of `length` atoms on atom 1.
TestMolecule cyclohexylChain(int length) {
  TestMolecule t;
  t.elements.assign(static_cast<size_t>(6 + length), 6);
  for (int a = 1; a <= 6; ++a) t.bonds.push_back({a, a % 6 + 1, 1});
  for (int k = 1; k <= length; ++k) t.bonds.push_back({k == 1 ? 1 : 6 + k - 1, 6 + k, 1});
  return t;
}

// The educt joins two cyclohexanes (1-6 and 7-12) by the bond 1-7 and
// carries a chain of `length` atoms on atom 4 and `methyls` methyl groups on
// atoms 2, 3, 5 and 6. The product keeps the first ring, atoms 7-8-9 of the
// second as a chain, and the chain on atom 4. Mapped as they stand, the
// block breaks the bonds 7-12 and 9-10 of the second ring and one bond per
// methyl, and makes none: E counts the broken bonds.
struct Opened {
  TestMolecule educt, product;
  std::vector<int> e, p;
};

Opened openedSecondRing(int length, int methyls) {
  Opened o;
  o.educt.elements.assign(static_cast<size_t>(12 + length + methyls), 6);
  o.product.elements.assign(static_cast<size_t>(9 + length), 6);
  for (int a = 1; a <= 6; ++a) {
    o.educt.bonds.push_back({a, a % 6 + 1, 1});
    o.product.bonds.push_back({a, a % 6 + 1, 1});
  }
  for (int a = 7; a <= 12; ++a) o.educt.bonds.push_back({a, a == 12 ? 7 : a + 1, 1});
  o.educt.bonds.push_back({1, 7, 1});
  for (Bond b : {Bond{1, 7, 1}, Bond{7, 8, 1}, Bond{8, 9, 1}}) o.product.bonds.push_back(b);
  for (int k = 1; k <= length; ++k) {
    o.educt.bonds.push_back({k == 1 ? 4 : 12 + k - 1, 12 + k, 1});
    o.product.bonds.push_back({k == 1 ? 4 : 9 + k - 1, 9 + k, 1});
  }
  const int sites[] = {2, 3, 5, 6};
  for (int k = 0; k < methyls; ++k) o.educt.bonds.push_back({sites[k], 12 + length + k + 1, 1});
  o.e = o.p = upTo(9);
  for (int k = 1; k <= length; ++k) {
    o.e.push_back(12 + k);
    o.p.push_back(9 + k);
  }
  return o;
}

// With n pairs and E = max(1, C x D, C, D) changed bonds, the change is too
// small for the ring-system stage when (n > 12 and E < 5) or (n / E > 4 and
// E < 3). A block that opens a plain ring reaches that stage: code 4 when it
// runs, 1 when the change is too small. (E < 3 cannot be told from E < 4 or
// E < 5: E = 3 or 4 with n / E > 4 needs n > 12, which is small anyway.)
TEST(RepeatDecisionLimits, SmallChangesSkipTheRingSystemStage) {
  struct Case {
    const char* what;
    int n, E;
    int expected;
  };
  const Case swaps[] = {
      // Atoms 2 and 3 of the ring swapped: two bonds broken and two made.
      {"ring atoms swapped, 12 pairs", 12, 4, 4},
      {"ring atoms swapped, 13 pairs", 13, 4, 1},
  };
  for (const Case& c : swaps) {
    SCOPED_TRACE(c.what);
    std::vector<int> e = upTo(c.n), p = e;
    std::swap(p[1], p[2]);
    EXPECT_EQ(decide(cyclohexylChain(c.n - 6), cyclohexylChain(c.n - 6), e, p), c.expected);
  }
  struct Opening {
    const char* what;
    int length, methyls;
    int expected;
  };
  const Opening openings[] = {
      {"n 9, E 2", 0, 0, 4},
      {"n 10, E 2", 1, 0, 1},
      {"n 12, E 4", 3, 2, 4},
      {"n 13, E 4", 4, 2, 1},
      {"n 13, E 5", 4, 3, 4},
      {"n 25, E 5", 16, 3, 4},
  };
  for (const Opening& c : openings) {
    SCOPED_TRACE(c.what);
    Opened o = openedSecondRing(c.length, c.methyls);
    EXPECT_EQ(decide(o.educt, o.product, o.e, o.p), c.expected);
  }
}

// Three adjacent atoms of a benzene ring mapped onto a chain: the ring asks
// for protection (code 2) on the educt side from two changed ring bonds on,
// on the product side from three. An atom mapped in an earlier step takes
// its bonds out of the count.
TEST(RepeatDecisionLimits, ChangedBondsOfAPartlyMappedAromaticRing) {
  TestMolecule propene = chain(3);
  propene.bonds[0].order = 2;
  struct Case {
    const char* what;
    bool ringInEduct;
    std::vector<int> ringAtoms;  // mapped onto chain atoms 1, 2, 3
    std::vector<int> assigned;   // ring atoms mapped before
    int expected;
  } cases[] = {
      {"educt ring, bonds 1-6 and 3-4 changed", true, {1, 2, 3}, {}, 2},
      {"educt ring, 6 mapped before: bond 3-4 changed", true, {1, 2, 3}, {6}, 1},
      {"product ring, bonds 1-6 and 3-4 changed", false, {1, 2, 3}, {}, 1},
      {"product ring, 5 mapped before: bonds 1-6, 2-3, 3-4 changed", false, {1, 2, 4}, {5}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> chainAtoms = {1, 2, 3};
    int32_t code = c.ringInEduct
                       ? decide(benzeneKekule(), propene, c.ringAtoms, chainAtoms, c.assigned, {})
                       : decide(propene, benzeneKekule(), chainAtoms, c.ringAtoms, {}, c.assigned);
    EXPECT_EQ(code, c.expected);
  }
}

}  // namespace
