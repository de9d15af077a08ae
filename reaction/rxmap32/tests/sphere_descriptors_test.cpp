// Atom values, sphere refinement, normalisation, grouping and pairing.
#include "reaction/rxmap32/element_values.h"
#include "reaction/rxmap32/sphere_descriptors.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace rxtest;

namespace {

// A work molecule: absolute masses as preparation leaves them.
struct WorkMolecule {
  RxMolRecord mol{};
  // The object owns the record's memory: build fills it and the destructor frees it, so an
  // instance is made in place and not copied. Tests that need an isotope or a removed atom change
  // the record after construction.
  explicit WorkMolecule(const TestMolecule& t) {
    build(&mol, t);
    for (int a = 1; a <= mol.natoms; ++a) mol.mass[a] = rxmap::nominalMass(mol.attyp[a]);
  }
  ~WorkMolecule() { freeRecord(&mol); }
};

// A row spans six consecutive primes divided by 10000: row 99 runs from 2 to 13, and row 0 ends at
// 4409, the 600th prime. The row index is the atomic number less one.
TEST(ElementValues, RowsRunBackwardsThroughThePrimes) {
  EXPECT_DOUBLE_EQ(rxmap::lowValue(99), 0.0002);
  EXPECT_DOUBLE_EQ(rxmap::highValue(99), 0.0013);
  EXPECT_DOUBLE_EQ(rxmap::lowValue(6), 0.4051);
  EXPECT_DOUBLE_EQ(rxmap::highValue(6), 0.4093);
  EXPECT_DOUBLE_EQ(rxmap::lowValue(0), 0.4357);
  EXPECT_DOUBLE_EQ(rxmap::highValue(0), 0.4409);
}

TEST(SphereDescriptors, InitialValuesOfTheExamples) {
  TestMolecule methane;
  methane.elements = {6};
  methane.hydrogens = {4};
  WorkMolecule m(methane);
  rxmap::iniVal(&m.mol);
  EXPECT_NEAR(rxmap::sphereValues()[1], 4.472, 1e-12);

  TestMolecule methanol;
  methanol.elements = {6, 8};
  methanol.hydrogens = {3, 1};
  methanol.bonds = {{1, 2, 1}};
  WorkMolecule mo(methanol);
  rxmap::iniVal(&mo.mol);
  EXPECT_NEAR(rxmap::sphereValues()[1], 3.7872, 1e-12);
}

TEST(SphereDescriptors, IsotopeLabelChangesTheAtomAndItsNeighbours) {
  TestMolecule t;
  t.elements = {6, 6};
  t.hydrogens = {3, 3};
  t.bonds = {{1, 2, 1}};
  WorkMolecule plain(t), labelled(t);
  labelled.mol.mass[1] = 13;
  rxmap::iniVal(&plain.mol);
  // sphereValues is one shared array that the next iniVal fills again, so the plain values are
  // copied out first.
  double p1 = rxmap::sphereValues()[1], p2 = rxmap::sphereValues()[2];
  rxmap::iniVal(&labelled.mol);
  EXPECT_NE(rxmap::sphereValues()[1], p1);
  // Atom 2 carries no label itself; its value moves because its neighbour's mass enters into it.
  EXPECT_NE(rxmap::sphereValues()[2], p2);
}

TEST(SphereDescriptors, NormalisationSteps) {
  // normVal changes its argument in place and returns the number of tenfold steps towards the
  // decade from 0.1 to 1. Zero and negative values are left alone, and the steps stop at 10, so
  // 1e-20 ends at 1e-10.
  struct Case {
    double in, out;
    int steps;
  } cases[] = {{0.5, 0.5, 0}, {12.0, 0.12, 2}, {0.001, 0.1, 2}, {0.0, 0.0, 0}, {-3.0, -3.0, 0},
               {1e-20, 1e-10, 10}};
  for (const Case& c : cases) {
    double v = c.in;
    EXPECT_EQ(rxmap::normVal(v), c.steps) << c.in;
    EXPECT_NEAR(v, c.out, std::abs(c.out) * 1e-9) << c.in;
  }
}

TEST(SphereDescriptors, ZeroSpheresSumUnnormalisedValues) {
  TestMolecule t;
  t.elements = {6, 6};
  t.hydrogens = {4, 4};
  WorkMolecule m(t);
  int16_t list[2] = {1, 2};
  double sum = rxmap::sphDesc(0, false, &m.mol, 2, list);
  EXPECT_NEAR(sum, 0.8944, 1e-12);  // 4.472 + 4.472, brought into one decade
  // An empty atom list gives exactly 0, with no normalisation step to disturb it.
  EXPECT_EQ(rxmap::sphDesc(0, false, &m.mol, 0, list), 0.0);
}

TEST(SphereDescriptors, SphereWeightsFallBySevenTenthsToAFloor) {
  // Two equal atoms: each sphere takes value x to x + x / 2 × weight, then
  // into one decade.
  TestMolecule ethane;
  ethane.elements = {6, 6};
  ethane.hydrogens = {3, 3};
  ethane.bonds = {{1, 2, 1}};
  WorkMolecule m(ethane);
  // 0.343 x 0.7 would be 0.2401, so the floor of 0.3 holds from the fifth sphere on.
  const double weights[] = {1.0, 0.7, 0.49, 0.343, 0.3, 0.3, 0.3};
  int16_t list[1] = {1};
  rxmap::iniVal(&m.mol);
  double expected = rxmap::sphereValues()[1];
  // expected advances by one sphere a turn, while each sphDesc call works through all s spheres
  // from the initial values again. The two atoms stay equal by symmetry, so one running value
  // stands for the neighbour too.
  for (int s = 1; s <= 7; ++s) {
    SCOPED_TRACE(s);
    expected += expected / 2 * weights[s - 1];
    rxmap::normVal(expected);
    EXPECT_NEAR(rxmap::sphDesc(s, false, &m.mol, 1, list), expected, 1e-12);
  }
}

TEST(SphereDescriptors, CorrectionLowersByTheMultipleBondExcess) {
  TestMolecule methane;
  methane.elements = {6};
  methane.hydrogens = {4};
  WorkMolecule m(methane);
  m.mol.mbexcess[1] = 2;
  int16_t list[1] = {1};
  // 4.472 - 0.000426 is 4.471574, which normalises to 0.4471574; without the flag the excess plays
  // no part.
  EXPECT_NEAR(rxmap::sphDesc(0, true, &m.mol, 1, list), (4.472 - 2 * 0.000213) / 10, 1e-12);
  EXPECT_NEAR(rxmap::sphDesc(0, false, &m.mol, 1, list), 0.4472, 1e-12);
  m.mol.mbexcess[1] = 0xFE;  // a signed byte: -2 raises the value
  EXPECT_NEAR(rxmap::sphDesc(0, true, &m.mol, 1, list), (4.472 + 2 * 0.000213) / 10, 1e-12);
}

TEST(SphereDescriptors, SymmetricAtomsFallIntoOneGroup) {
  TestMolecule propanol;
  propanol.elements = {6, 6, 6, 8};
  propanol.hydrogens = {3, 1, 3, 1};
  propanol.bonds = {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}};
  WorkMolecule m(propanol);
  std::vector<int32_t> desc(301, 0);
  rxmap::RxWorkRecord w;
  w.descriptor = desc.data();
  rxmap::RxGroupTable g{};
  rxmap::atmGrp(2, &w, &m.mol, &g);
  // The groups are atoms 1 and 3, atom 2, and atom 4; groupStart gives the index in members where
  // a group begins.
  ASSERT_EQ(g.groupCount, 3);
  EXPECT_EQ(g.groupSize[0], 2) << "the two methyl carbons";
  EXPECT_EQ(g.members[g.groupStart[0]], 1);
  EXPECT_EQ(g.members[g.groupStart[0] + 1], 3);
  EXPECT_GT(desc[2], 0);
  EXPECT_NE(desc[2], desc[4]);
}

TEST(SphereDescriptors, RemovedAtomsGetNoDescriptor) {
  TestMolecule t = chain(3);
  WorkMolecule m(t);
  m.mol.attyp[2] = 0;
  // The preset 7 shows that the 0 of the removed atom is written by atmGrp and not left over; atom
  // type 0 marks the removal.
  std::vector<int32_t> desc(301, 7);
  rxmap::RxWorkRecord w;
  w.descriptor = desc.data();
  rxmap::RxGroupTable g{};
  rxmap::atmGrp(1, &w, &m.mol, &g);
  EXPECT_EQ(desc[2], 0);
  for (int k = 0; k < g.groupCount; ++k)
    for (int j = 0; j < g.groupSize[k]; ++j) EXPECT_NE(g.members[g.groupStart[k] + j], 2);
}

// 12 lies within 1 of 11 but 2 away from the seed 10, so it opens a group of its own. Entries of 0
// are skipped, and one that comes in negative joins no group and leaves positive. The end index 6
// is exclusive.
TEST(Grouping, MembersAreComparedWithTheSeedOnly) {
  rxmap::RxWorkRecord w;
  std::vector<int32_t> desc = {0, 10, 11, 12, 0, -5};
  w.descriptor = desc.data();
  rxmap::RxGroupTable g{};
  rxmap::grpDesc(&g, &w, 1, 6);
  ASSERT_EQ(g.groupCount, 2);
  EXPECT_EQ(g.groupSize[0], 2);
  EXPECT_EQ(g.members[g.groupStart[0]], 1);
  EXPECT_EQ(g.members[g.groupStart[0] + 1], 2);
  EXPECT_EQ(g.groupSize[1], 1);
  EXPECT_EQ(g.members[g.groupStart[1]], 3);
  EXPECT_EQ(desc, (std::vector<int32_t>{0, 10, 11, 12, 0, 5})) << "signs are restored";
}

// Descriptor lists of both sides grouped and then paired, as the mapping
// core does; entries 1 .. size - 1 of each list take part.
struct Pairing {
  Pairing(std::vector<int32_t> reactant, std::vector<int32_t> product)
      : dr(std::move(reactant)), dp(std::move(product)) {
    wr.descriptor = dr.data();
    wp.descriptor = dp.data();
    wr.groupSlot = slotsR.data();
    wp.groupSlot = slotsP.data();
    wr.groupUsed = usedR.data();
    wp.groupUsed = usedP.data();
    rxmap::grpDesc(&gr, &wr, 1, static_cast<int32_t>(dr.size()));
    rxmap::grpDesc(&gp, &wp, 1, static_cast<int32_t>(dp.size()));
    paired = rxmap::pairGrp(&wr, &wp, &mr.mol, &mp.mol, &gr, &gp, &pr, &pp);
  }
  std::vector<int32_t> dr, dp;
  // slotsP, usedR and usedP are copied from slotsR, so it has to be declared before them.
  std::vector<int16_t> slotsR = std::vector<int16_t>(301), slotsP = slotsR, usedR = slotsR, usedP = slotsR;
  rxmap::RxWorkRecord wr, wp;
  WorkMolecule mr{chain(4)}, mp{chain(4)};
  rxmap::RxGroupTable gr{}, gp{};
  // pr and pp refer to shared tables, so a later Pairing overwrites what an earlier one left; read
  // the results before building the next.
  rxmap::RxPairTable& pr = rxmap::pairTable(0);
  rxmap::RxPairTable& pp = rxmap::pairTable(1);
  bool paired = false;
};

// The 100s pair with the 101s. sizeDiff is the own group size less the other side's, 2 - 3 = -1
// for the reactant. unpaired lists atom numbers: 500 belongs to atom 3 and 900 to atom 4.
TEST(Grouping, PairingJoinsGroupsWithinOne) {
  Pairing p({0, 100, 100, 500}, {0, 101, 101, 101, 900});
  EXPECT_TRUE(p.paired);
  ASSERT_EQ(p.pr.pairCount, 1);
  EXPECT_EQ(p.pr.sizeDiff[0], -1);
  EXPECT_EQ(p.pp.sizeDiff[0], 1);
  EXPECT_EQ(p.pr.memberCount[0], 2);
  EXPECT_EQ(p.pp.memberCount[0], 3);
  EXPECT_EQ(p.pr.unpairedCount, 1);
  EXPECT_EQ(p.pr.unpaired[0], 3);
  EXPECT_EQ(p.pp.unpaired[0], 4);
}

TEST(Grouping, PairingNeedsDescriptorsWithinOne) {
  // Groups whose first members differ by one pair; by two they do not.
  for (int32_t gap : {1, 2}) {
    SCOPED_TRACE(gap);
    Pairing p({0, 100}, {0, 100 + gap});
    EXPECT_EQ(p.pr.pairCount, gap == 1 ? 1 : 0);
  }
}

}  // namespace
