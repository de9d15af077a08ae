// The QEL centre's symmetry spreading through autoMap: a bond equivalent to a
// centre bond whose far end is left unmapped gets the centre bond's flag.
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

using namespace rxtest;

namespace {

struct CentreOption {
  explicit CentreOption(const char* name) { setOptionCenter(name); }
  ~CentreOption() { setOptionCenter("PELVAREN_CENTER"); }
};

int rowFlag(const TestReaction& r, int record, int a, int b) {
  const RxMolRecord& m = r.mols[static_cast<size_t>(record)];
  for (int row = 1; row <= m.nbonds; ++row)
    if (m.blist[0][row] == a && m.blist[1][row] == b) return r.flags[900 * static_cast<size_t>(record) + 300 + row];
  return -1;
}

// Acetic anhydride CH3(1)-C(2)(=O3)-O(4)-C(5)(=O6)-CH3(7) with methanol
// gives methyl acetate; the acetyl group that leaves (atoms 1-4 as acetic
// acid) is not in the product, so its carbonyl carbon 2 stays unmapped.
TestMolecule aceticAnhydride() {
  TestMolecule t;
  t.elements = {6, 6, 8, 8, 6, 8, 6};
  t.hydrogens = {3, 0, 0, 0, 0, 0, 3};
  t.bonds = {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}, {5, 6, 2}, {5, 7, 1}};
  return t;
}

TestMolecule methanol() {
  TestMolecule t;
  t.elements = {6, 8};
  t.hydrogens = {3, 1};
  t.bonds = {{1, 2, 1}};
  return t;
}

TestMolecule methylAcetate() {
  TestMolecule t;
  t.elements = {6, 6, 8, 8, 6};
  t.hydrogens = {3, 0, 0, 0, 3};
  t.bonds = {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}};
  return t;
}

TEST(SymmetrySpreading, TheEquivalentBondOfAnUnmappedEndTakesTheCentreFlag) {
  struct Case {
    const char* option;
    int bridgeToLeavingAcyl;  // rows 2-4 and 4-2 of the anhydride
  } cases[] = {
      {"QEL_CENTER", 1},
      // The PELVAREN centre has no spreading.
      {"PELVAREN_CENTER", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    CentreOption option(c.option);
    TestReaction r(methylAcetate(), {aceticAnhydride(), methanol()});
    ASSERT_EQ(r.map(), 0);
    // The acetyl that stays (5, 6, 7) is mapped; the other half is not.
    for (int a = 1; a <= 4; ++a) EXPECT_EQ(r.maps[300 + a], 0) << a;
    for (int a = 5; a <= 7; ++a) EXPECT_EQ(r.maps[300 + a], a) << a;
    // The broken bond of the centre.
    EXPECT_EQ(rowFlag(r, 1, 4, 5), 1);
    EXPECT_EQ(rowFlag(r, 1, 5, 4), 1);
    // Its mirror image at the leaving acyl carbon, in both directions.
    EXPECT_EQ(rowFlag(r, 1, 2, 4), c.bridgeToLeavingAcyl);
    EXPECT_EQ(rowFlag(r, 1, 4, 2), c.bridgeToLeavingAcyl);
    // Bonds of the leaving acyl that are not equivalent to a centre bond.
    for (auto [a, b] : {std::pair{1, 2}, {2, 1}, {2, 3}, {3, 2}}) EXPECT_EQ(rowFlag(r, 1, a, b), 0) << a << "-" << b;
    // Only bonds are spread; the leaving acyl carbon's atom flag stays 0.
    EXPECT_EQ(r.flags[900 + 2], 0);
  }
}

// A chain of 62 carbons whose last bond is hydrogenated, mapped atom for
// atom: the centre region starts at atoms 61 and 62 and grows by one atom
// a pass down to atom 1 (an atom is passed over in the pass that labels its
// higher neighbour), 60 passes that change something and one that settles.
// The spreading ends with code 0 and only the centre's order flags. (No
// molecule can need the limit of passes: every pass that changes something
// labels an atom or merges two labels, so a molecule of n atoms settles
// within n passes, and molecules have at most 70 atoms.)
TEST(SymmetrySpreading, TheLongestRegionGrowthSettlesWithinTheLimit) {
  constexpr int n = 62;
  TestMolecule alkene = chain(n);
  alkene.bonds.back().order = 2;
  alkene.hydrogens.assign(n, 2);
  alkene.hydrogens.front() = 3;
  alkene.hydrogens[n - 2] = 1;
  TestMolecule alkane = chain(n);
  alkane.hydrogens.assign(n, 2);
  alkane.hydrogens.front() = alkane.hydrogens.back() = 3;
  CentreOption option("QEL_CENTER");
  TestReaction r(alkane, {alkene});
  ASSERT_EQ(r.map(), 0);
  for (int a = 1; a <= n; ++a) EXPECT_EQ(r.maps[300 + a], a) << a;
  EXPECT_EQ(rowFlag(r, 1, n - 1, n), 2);
  EXPECT_EQ(rowFlag(r, 1, n, n - 1), 2);
  for (int a = 1; a < n - 1; ++a) EXPECT_EQ(rowFlag(r, 1, a, a + 1), 0) << a;
}

}  // namespace
