// autoMap's count checks, the preparation refusals and the cleared outputs.
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

using namespace rxtest;

namespace {

// Checks the code that a mapping call returns for inputs at and beyond its limits, and what the
// call does to the caller's buffers and records. Most inputs are rows of one table, each run
// through a fresh TestReaction. The remaining tests change the reaction, its output buffers or an
// option by hand before calling map.
struct RefusalCase {
  const char* name;
  TestMolecule product;
  std::vector<TestMolecule> educts;
  int32_t expected;
};

// Only the first of the chain's two bonds is altered, so the expected code comes from that one
// order.
TestMolecule withBondOrder(int order) {
  TestMolecule t = chain(3);
  t.bonds[0].order = order;
  return t;
}

std::vector<RefusalCase> refusalCases() {
  std::vector<RefusalCase> cases;
  cases.push_back({"educt of 70 atoms is accepted", chain(4), {chain(70)}, 0});
  cases.push_back({"educt of 71 atoms", chain(4), {chain(71)}, 111});
  cases.push_back({"product of 71 atoms", chain(71), {chain(4)}, 222});
  // Educts of two atoms stay far below the atom limit, so the number of educts alone causes the
  // 111.
  cases.push_back({"31 educts", chain(4), std::vector<TestMolecule>(31, chain(2)), 111});
  cases.push_back({"30 educts are accepted", chain(4), std::vector<TestMolecule>(30, chain(2)), 0});
  cases.push_back({"bond order 6", chain(4), {withBondOrder(6)}, 8});
  cases.push_back({"bond order 5", chain(4), {withBondOrder(5)}, 8});
  cases.push_back({"bond order 10", chain(4), {withBondOrder(10)}, 8});
  cases.push_back({"bond order 0", chain(4), {withBondOrder(0)}, 9});
  cases.push_back({"bond order 8 is single", chain(4), {withBondOrder(8)}, 0});
  cases.push_back({"bond order 9 removes the bond", chain(4), {withBondOrder(9)}, 0});
  TestMolecule element100 = chain(3);
  element100.elements[1] = 100;
  cases.push_back({"element 100", chain(4), {element100}, 6});
  TestMolecule noMass = chain(3);
  // The elements list counts from 0 but bonds number atoms from 1, so this is atom 3.
  noMass.elements[2] = 0;
  cases.push_back({"element 0 has no mass", chain(4), {noMass}, 10});
  TestMolecule selfBond = chain(3);
  selfBond.bonds.push_back({2, 2, 1});
  selfBond.oneWay = true;
  cases.push_back({"bond from an atom to itself", chain(4), {selfBond}, 2121});
  TestMolecule outside = chain(3);
  // Atom 9 does not exist in a chain of three; the code is the same 2121 as for the self bond.
  outside.bonds.push_back({2, 9, 1});
  cases.push_back({"bond to an atom outside the molecule", chain(4), {outside}, 2121});
  TestMolecule repeated = chain(3);
  // The copy stands directly after its original, and the repeat has its own code, 2122.
  repeated.bonds.insert(repeated.bonds.begin() + 1, repeated.bonds[0]);
  repeated.oneWay = true;
  cases.push_back({"one bond row repeated", chain(4), {repeated}, 2122});
  return cases;
}

TEST(AutoMapEntry, RefusalsAndAcceptedInputs) {
  for (const RefusalCase& c : refusalCases()) {
    SCOPED_TRACE(c.name);
    TestReaction r(c.product, c.educts);
    EXPECT_EQ(r.map(), c.expected);
  }
}

TEST(AutoMapEntry, NoEductsAndNoProductsGivesTwo) {
  TestReaction r(chain(3), {});
  // The reaction is built with a product and its count is then set to 0. With both sides empty the
  // code is 2; the next test keeps an educt and gets 1.
  r.rxn.nproduct = 0;
  EXPECT_EQ(r.map(), 2);
}

TEST(AutoMapEntry, NoProductGivesOne) {
  TestReaction r(chain(3), {chain(3)});
  r.rxn.nproduct = 0;
  EXPECT_EQ(r.map(), 1);
}

TEST(AutoMapEntry, OutputsAreClearedEvenWhenRefused) {
  TestReaction r(chain(3), {withBondOrder(6)});
  // Filling with 7 first makes a zero afterwards proof that the call wrote it.
  std::fill(r.maps.begin(), r.maps.end(), int16_t{7});
  std::fill(r.flags.begin(), r.flags.end(), static_cast<unsigned char>(7));
  EXPECT_EQ(r.map(), 8);
  // Only the educt is faulty, yet the product's outputs at index 0 must be cleared too. Each
  // molecule has 300 map entries and 900 flags, with its bond row flags starting at 300.
  for (int c = 0; c <= 1; ++c) {
    for (int a = 0; a <= 3; ++a) EXPECT_EQ(r.maps[300 * c + a], 0);
    EXPECT_EQ(r.maps[300 * c + 4], 7) << "beyond the atoms nothing is touched";
    for (int a = 0; a <= 3; ++a) EXPECT_EQ(r.flags[900 * c + a], 0);
    for (int row = 0; row <= r.mols[c].nbonds; ++row) EXPECT_EQ(r.flags[900 * c + 300 + row], 0);
  }
}

TEST(AutoMapEntry, CallerRecordsAreNotWritten) {
  TestMolecule methane;
  methane.elements = {6, 1, 1, 1, 1};
  for (int h = 2; h <= 5; ++h) methane.bonds.push_back({1, h, 1});
  TestReaction r(chain(2), {methane});
  EXPECT_EQ(r.map(), 1001);
  EXPECT_EQ(r.mols[1].natoms, 5);
  // Four bonds take eight rows in the record. These checks would fail if the explicit hydrogens
  // were removed from the caller's molecule or added to its hydrogen count.
  EXPECT_EQ(r.mols[1].nbonds, 8);
  EXPECT_EQ(r.mols[1].attyp[2], 1);
  EXPECT_EQ(r.mols[1].nhydro[1], 0);
}

TEST(AutoMapEntry, LongOptionNameIsTruncated) {
  EXPECT_EQ(setOptionCenter("PELVAREN_CENTER_WITH_A_VERY_LONG_TAIL"), 0);
  TestReaction r(chain(3), {chain(3)});
  EXPECT_EQ(r.map(), 0);
  // The setter is not tied to a reaction object, so the long name is replaced before the test
  // ends.
  EXPECT_EQ(setOptionCenter("PELVAREN_CENTER"), 0);
}

}  // namespace
