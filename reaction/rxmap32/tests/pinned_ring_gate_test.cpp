// The candidate marks of a repeat run (101 for aromatic rings, 102 for the
// others) start a round of pairing attempts only when the reactant and
// product counts of marked rings multiply to more than 2; otherwise the
// marked rings are selected directly.
#include "reaction/rxmap32/prep_rx.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/ring_matching.h"
#include "reaction/rxmap32/sphere_descriptors.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

using namespace rxtest;

namespace {

// A six-ring from atom `first`, bound to the central carbon through `first`;
// `nitrogen` puts N para to it. Aromatic rings are Kekule, others saturated.
void addRing(TestMolecule& t, int first, bool nitrogen, bool aromatic) {
  for (int i = 0; i < 6; ++i) {
    bool n = nitrogen && i == 3;
    t.elements.push_back(n ? 7 : 6);
    if (aromatic) t.hydrogens.push_back(i == 0 || n ? 0 : 1);
    else t.hydrogens.push_back(i == 0 || n ? 1 : 2);
    t.bonds.push_back({first + i, first + (i + 1) % 6, aromatic && i % 2 == 0 ? 2 : 1});
  }
}

// A central CH (1) carrying two carbocycles (2-7, 8-13) and either a third
// ring with a nitrogen (14-19, N at 17) or a methyl (14).
TestMolecule threeRings(bool aromatic, bool heteroRing) {
  TestMolecule t;
  t.elements = {6};
  t.hydrogens = {1};
  addRing(t, 2, false, aromatic);
  addRing(t, 8, false, aromatic);
  if (heteroRing) {
    addRing(t, 14, true, aromatic);
  } else {
    t.elements.push_back(6);
    t.hydrogens.push_back(3);
  }
  for (int a : {2, 8, 14}) t.bonds.push_back({1, a, 1});
  return t;
}

// Prepares the reaction as the mapping entry does before its core runs.
void prepare(TestReaction& r) {
  ASSERT_EQ(rxmap::prepRx(r.mols.data(), &r.rxn), 0);
  rxmap::ringDesc(rxmap::eductSide());
  rxmap::ringDesc(rxmap::productSide());
  rxmap::productSide().inUse = 1;
  for (rxmap::RxSide* side : {&rxmap::eductSide(), &rxmap::productSide()})
    for (int a = 0; a <= side->atomCap[0]; ++a) side->work[0].atomMark[a] = 0;
}

// The reactant's two carbocycles find partners in the product; the ring with
// the nitrogen has none. The attempts pair rings by their descriptors and so
// leave it; the direct selection takes free aromatic rings (mark 101) or the
// marked rings (mark 102) without pairing them.
TEST(RingCandidateMarks, AttemptsOnlyWhenMoreThanTwoCombinationsAreMarked) {
  struct Case {
    const char* name;
    bool aromatic;
    int16_t mark;
    int eductMarked, productMarked;  // first rings of each side given the mark
    int16_t eductMatched, productMatched;
    bool heteroRingTaken;
  } cases[] = {
      {"aromatic, 2 x 1 combinations: direct", true, 101, 2, 1, 3, 2, true},
      {"aromatic, 3 x 1 combinations: attempts", true, 101, 3, 1, 2, 2, false},
      {"saturated, 2 x 1 combinations: direct", false, 102, 2, 1, 2, 1, false},
      {"saturated, 3 x 1 combinations: attempts", false, 102, 3, 1, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestReaction r(threeRings(c.aromatic, false), {threeRings(c.aromatic, true)});
    prepare(r);
    rxmap::RxRingRecord& re = rxmap::eductSide().rings[0];
    rxmap::RxRingRecord& rp = rxmap::productSide().rings[0];
    ASSERT_EQ(re.nRings, 3);
    ASSERT_EQ(rp.nRings, 2);
    // The first run of the pairing starts from a clean slate; the repeat
    // decision then marks rings for the second.
    ASSERT_EQ(rxmap::ringProt(0, 1, 1), 0);
    for (int k = 1; k <= c.eductMarked; ++k) re.matchState[k] = c.mark;
    for (int k = 1; k <= c.productMarked; ++k) rp.matchState[k] = c.mark;
    // Type 2 protects aromatic rings by their skeleton values; run 2 keeps
    // the marks of the repeat decision.
    ASSERT_EQ(rxmap::ringProt(0, 2, 2), 0);
    EXPECT_EQ(re.runMatched[2], c.eductMatched);
    EXPECT_EQ(rp.runMatched[2], c.productMatched);
    EXPECT_EQ(re.matchCount, 6 * c.eductMatched);
    for (int a = 14; a <= 19; ++a)
      EXPECT_EQ(rxmap::eductSide().work[0].word8[a], c.heteroRingTaken ? 1 : 0) << a;
    for (int a = 2; a <= 13; ++a) EXPECT_EQ(rxmap::eductSide().work[0].word8[a], 1) << a;
  }
}

}  // namespace
