// Work copies after preparation: explicit hydrogens, valences, bond tables.
#include "reaction/rxmap32/prep_rx.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/sphere_descriptors.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace rxtest;

namespace {

// Lists all five atoms of CH4 and gives no hydrogen counts. The flag moves the carbon from atom 1
// to atom 5, so folding is tried with the hydrogens both before and after the atom that absorbs
// them.
TestMolecule methaneWithExplicitH(bool hydrogensFirst) {
  TestMolecule t;
  if (hydrogensFirst) {
    t.elements = {1, 1, 1, 1, 6};
    for (int h = 1; h <= 4; ++h) t.bonds.push_back({h, 5, 1});
  } else {
    t.elements = {6, 1, 1, 1, 1};
    for (int h = 2; h <= 5; ++h) t.bonds.push_back({1, h, 1});
  }
  return t;
}

TEST(ReactionPreparation, ExplicitHydrogensAreFoldedIntoTheirCarbon) {
  for (bool first : {true, false}) {
    SCOPED_TRACE(first ? "hydrogens first" : "carbon first");
    TestReaction r(chain(2), {methaneWithExplicitH(first)});
    EXPECT_EQ(r.map(), 1001);
    const RxMolRecord& w = rxmap::eductSide().mols[0];
    int carbon = first ? 5 : 1;
    // Four single bonds to listed hydrogens become a count of 4, and the valence stays 4 although
    // no bond row is left.
    EXPECT_EQ(w.nhydro[carbon], 4);
    EXPECT_EQ(w.val[carbon], 4);
    EXPECT_EQ(w.nbonds, 0);
    EXPECT_EQ(w.bfirst[carbon], 0);
    // Folded hydrogens keep their slots with element 0 and the other atoms are not renumbered,
    // which is why the carbon is still found at index 5 when the hydrogens come first.
    int removed = 0;
    for (int a = 1; a <= 5; ++a)
      if (w.attyp[a] == 0) ++removed;
    EXPECT_EQ(removed, 4);
  }
}

TEST(ReactionPreparation, DeuteriumStaysAnAtom) {
  TestMolecule t;
  t.elements = {6, 1};
  t.bonds = {{1, 2, 1}};
  TestReaction r(chain(2), {t});
  // mols[1] is the first educt, since mols[0] holds the product. The input field is a difference,
  // while the work copy holds the full mass: 1 + 1 = 2. It has to be set before map(), which makes
  // the work copies.
  r.mols[1].mass[2] = 1;  // mass difference: deuterium
  EXPECT_EQ(r.map(), 1001);
  const RxMolRecord& w = rxmap::eductSide().mols[0];
  EXPECT_EQ(w.attyp[2], 1);
  EXPECT_EQ(w.mass[2], 2);
  // nbonds counts directed rows, so the one C-D bond gives two.
  EXPECT_EQ(w.nbonds, 2);
}

// A chain of 4 has three bonds, entered here with one row each. Preparation adds the three reverse
// rows and orders all six by first atom, then by second.
TEST(ReactionPreparation, OneWayBondTableIsCompletedAndSorted) {
  TestMolecule t = chain(4);
  t.oneWay = true;
  TestReaction r(chain(2), {t});
  EXPECT_EQ(r.map(), 0);
  const RxMolRecord& w = rxmap::eductSide().mols[0];
  ASSERT_EQ(w.nbonds, 6);
  const int expected[6][2] = {{1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 4}, {4, 3}};
  for (int r2 = 1; r2 <= 6; ++r2) {
    EXPECT_EQ(w.blist[0][r2], expected[r2 - 1][0]);
    EXPECT_EQ(w.blist[1][r2], expected[r2 - 1][1]);
  }
  // bfirst and blast are an inclusive, 1-based row range: atom 2 owns rows 2 and 3, its bonds to
  // atoms 1 and 3.
  EXPECT_EQ(w.bfirst[2], 2);
  EXPECT_EQ(w.blast[2], 3);
  // revBond gives for each row the row of the same bond seen from its other end: row 1 (1-2) pairs
  // with row 2 (2-1), row 5 (3-4) with row 6 (4-3).
  const int16_t* rev = rxmap::eductSide().work[0].revBond;
  EXPECT_EQ(rev[1], 2);
  EXPECT_EQ(rev[2], 1);
  EXPECT_EQ(rev[5], 6);
}

TEST(ReactionPreparation, ValenceAndPiElectronsFromBondOrders) {
  TestMolecule t;
  t.elements = {6, 8};
  t.hydrogens = {2, 0};
  t.bonds = {{1, 2, 2}};
  TestReaction r(chain(2), {t});
  EXPECT_EQ(r.map(), 1001);
  const RxMolRecord& w = rxmap::eductSide().mols[0];
  // Formaldehyde: the carbon has two hydrogens plus a double bond, 2 + 2 = 4, and the oxygen 0 + 2
  // = 2. The second half of the double bond is the one pi electron of the carbon.
  EXPECT_EQ(w.val[1], 4);
  EXPECT_EQ(w.npiel[1], 1);
  EXPECT_EQ(w.val[2], 2);
  EXPECT_EQ(w.mass[2], 16);
}

TEST(ReactionPreparation, BondOrderCodesBecomeWorkOrders) {
  // Codes 7 and 8 (the query bonds "double or aromatic" and "any") are read as
  // single bonds; 1 to 4 stay.
  const int cases[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 1}, {8, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    TestMolecule t;
    t.elements = {6, 6};
    t.bonds = {{1, 2, c[0]}};
    TestReaction r(chain(2), {t});
    r.map();
    const RxMolRecord& w = rxmap::eductSide().mols[0];
    ASSERT_EQ(w.nbonds, 2);
    // Rows 1 and 2 are the two directions of the same bond, so both must carry the converted
    // order.
    EXPECT_EQ(w.blist[2][1], c[1]);
    EXPECT_EQ(w.blist[2][2], c[1]);
  }
}

TEST(ReactionPreparation, OrderNineRemovesTheBond) {
  TestMolecule t;
  t.elements = {6, 6, 8};
  t.bonds = {{1, 2, 1}, {2, 3, 9}};
  TestReaction r(chain(2), {t});
  r.map();
  const RxMolRecord& w = rxmap::eductSide().mols[0];
  // Only the two rows of bond 1-2 survive. Atom 3 stays in the molecule without bonds, which an
  // empty range of 0 and 0 expresses.
  EXPECT_EQ(w.nbonds, 2);
  EXPECT_EQ(w.bfirst[3], 0);
  EXPECT_EQ(w.blast[3], 0);
}

TEST(ReactionPreparation, OneWayTableBeyondTheRowCapacityIsRefused) {
  // A fresh process (re-run, not forked): the slots' capacities grow with
  // every reaction a process maps. A one-way chain of 70 atoms has 69 rows;
  // its new slot holds 101, so not every reverse row fits and the pairing
  // refuses the table.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process turns the refusal code 11 into exit status 0, and any other result into 1.
  // Complete, the table would need 2 x 69 = 138 rows, more than the 101 available.
  EXPECT_EXIT(
      {
        TestMolecule t = chain(70);
        t.oneWay = true;
        TestReaction r(chain(4), {t});
        std::exit(r.map() == 11 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ReactionPreparation, SecondReactionGrowsTheSlots) {
  {
    // Must run first: it leaves slots sized for three atoms, which the 60-atom educt below then
    // has to enlarge within the same process.
    TestReaction small(chain(3), {chain(3)});
    EXPECT_EQ(small.map(), 0);
  }
  TestMolecule ring;
  ring.elements.assign(60, 6);
  for (int a = 1; a <= 60; ++a) ring.bonds.push_back({a, a % 60 + 1, 1});
  // Chords 1-3, 4-6 up to 58-60 add 20 bonds to the 60 of the ring, so 160 directed rows are
  // expected.
  for (int a = 1; a + 2 <= 60; a += 3) ring.bonds.push_back({a, a + 2, 1});
  TestReaction large(chain(3), {ring});
  EXPECT_EQ(large.map(), 0);
  EXPECT_EQ(rxmap::eductSide().mols[0].nbonds, 2 * static_cast<int>(ring.bonds.size()));
}

TEST(RingDescriptors, AromaticClassesAndMarks) {
  TestMolecule pyridine = benzeneKekule();
  // Index 0 is atom 1: the vectors count from 0, the work records from 1.
  pyridine.elements[0] = 7;
  pyridine.hydrogens[0] = 0;
  TestReaction r(chain(2), {benzeneKekule(), pyridine});
  EXPECT_EQ(r.map(), 0);
  const rxmap::RxRingRecord& b = rxmap::eductSide().rings[0];
  // The all-carbon ring gets class 3 and passes it to its atoms. With a nitrogen the ring has
  // class 1, and its carbons are marked 2.
  EXPECT_EQ(b.aroClass[1], 3);
  for (int a = 1; a <= 6; ++a) EXPECT_EQ(b.aroAtom[a], 3);
  EXPECT_GT(b.subDesc[1], 0.0);
  EXPECT_GT(b.skelDesc[1], 0.0);
  EXPECT_GT(b.atomDesc[1], 0.0);
  const rxmap::RxRingRecord& p = rxmap::eductSide().rings[1];
  EXPECT_EQ(p.aroClass[1], 1);
  EXPECT_EQ(p.aroAtom[1], 1) << "the nitrogen keeps the aromatic mark";
  for (int a = 2; a <= 6; ++a) EXPECT_EQ(p.aroAtom[a], 2);
  EXPECT_GT(p.skelDesc[1], 0.0);
  EXPECT_NE(p.atomDesc[1], b.atomDesc[1]);
}

TEST(RingDescriptors, SubstituentDescriptorTakesHalfTheListedAtomsAsSpheres) {
  // Methylcyclopropane: ring and methyl are four listed atoms, so two spheres;
  // the methyl's hydrogens do not count.
  TestMolecule mcp;
  mcp.elements = {6, 6, 6, 6};
  mcp.hydrogens = {2, 2, 1, 3};
  mcp.bonds = {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}, {3, 4, 1}};
  TestReaction r(chain(2), {mcp});
  EXPECT_EQ(r.map(), 0);
  const rxmap::RxRingRecord& rec = rxmap::eductSide().rings[0];
  ASSERT_EQ(rec.nRings, 1);
  EXPECT_EQ(rec.substCount[1], 1);
  // Copied by value because rec refers to the shared educt slot, which alone.map() fills again
  // below.
  double substituents = rec.subDesc[1];
  TestMolecule listed = mcp;
  // Removes the hydrogens of atom 4, the methyl carbon, so that a direct sphDesc call on this copy
  // gives the value expected for the original molecule.
  listed.hydrogens[3] = 0;
  TestReaction alone(chain(2), {listed});
  ASSERT_EQ(alone.map(), 0);
  int16_t atoms[4] = {1, 2, 3, 4};
  EXPECT_NEAR(substituents, rxmap::sphDesc(2, false, &rxmap::eductSide().mols[0], 4, atoms), 1e-12);
  // One sphere must give a clearly different value, otherwise the match above would not prove that
  // 4 / 2 = 2 spheres were used.
  EXPECT_GT(std::abs(substituents - rxmap::sphDesc(1, false, &rxmap::eductSide().mols[0], 4, atoms)), 1e-6);
}

TEST(RingDescriptors, LargeRingsGetNoDescriptors) {
  TestMolecule ring;
  ring.elements.assign(11, 6);
  ring.hydrogens.assign(11, 2);
  for (int a = 1; a <= 11; ++a) ring.bonds.push_back({a, a % 11 + 1, 1});
  TestReaction r(chain(2), {ring});
  EXPECT_EQ(r.map(), 0);
  const rxmap::RxRingRecord& rec = rxmap::eductSide().rings[0];
  ASSERT_EQ(rec.nRings, 1);
  // The ring is still found and keeps its size; only its descriptors and aromatic class stay 0. A
  // ring of ten, as in the next test, does get descriptors.
  EXPECT_EQ(rec.size[1], 11);
  EXPECT_EQ(rec.subDesc[1], 0.0);
  EXPECT_EQ(rec.skelDesc[1], 0.0);
  EXPECT_EQ(rec.aroClass[1], 0);
}

TEST(RingDescriptors, SubstituentListStopsAtSixtyAtoms) {
  // A ten-ring whose atoms carry five substituents each fills the list of 60
  // exactly; a sixth substituent on one atom passes it.
  for (int extra : {0, 1}) {
    TestMolecule ring;
    ring.elements.assign(10, 6);
    ring.hydrogens.assign(10, 0);
    for (int a = 1; a <= 10; ++a) ring.bonds.push_back({a, a % 10 + 1, 1});
    // 10 ring atoms + 10 x 5 substituents = 60 listed atoms; the extra one on atom 10 makes 61.
    for (int a = 1; a <= 10; ++a)
      for (int s = 0; s < 5 + (a == 10 ? extra : 0); ++s) {
        ring.elements.push_back(9);
        ring.hydrogens.push_back(0);
        ring.bonds.push_back({a, static_cast<int>(ring.elements.size()), 1});
      }
    TestReaction r(ring, {ring});
    EXPECT_EQ(r.map(), 0);
    const rxmap::RxRingRecord& rec = rxmap::eductSide().rings[0];
    ASSERT_EQ(rec.nRings, 1);
    // Passing the limit clears the substituent descriptor alone. The skeleton and ring-atom
    // descriptors remain, and substCount still gives the 10 substituted ring atoms, not the 50 or
    // 51 substituents.
    if (extra)
      EXPECT_EQ(rec.subDesc[1], 0.0);
    else
      EXPECT_GT(rec.subDesc[1], 0.0);
    EXPECT_EQ(rec.substCount[1], 10);
    EXPECT_GT(rec.skelDesc[1], 0.0);
    EXPECT_GT(rec.atomDesc[1], 0.0);
  }
}

}  // namespace
