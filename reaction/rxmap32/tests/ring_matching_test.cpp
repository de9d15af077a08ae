// Ring matching between an educt and the product: kept rings and fused
// systems are matched, their atoms marked and listed for the skeleton search;
// opened rings and rings holding committed atoms stay unmatched.
#include "reaction/rxmap32/prep_rx.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/ring_matching.h"
#include "reaction/rxmap32/sphere_descriptors.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace rxtest;

namespace {

// Cyclohexane ring atoms 1..6 with hydrogens; substituents follow from 7.
TestMolecule cyclohexaneWith(std::vector<int> elements, std::vector<int> hydrogens,
                             std::vector<Bond> extra) {
  TestMolecule t;
  t.elements = {6, 6, 6, 6, 6, 6};
  t.hydrogens = {2, 2, 2, 2, 2, 2};
  for (int a = 1; a <= 6; ++a) t.bonds.push_back({a, a % 6 + 1, 1});
  for (size_t i = 0; i < elements.size(); ++i) {
    t.elements.push_back(elements[i]);
    t.hydrogens.push_back(hydrogens[i]);
  }
  for (const Bond& b : extra) {
    t.bonds.push_back(b);
    --t.hydrogens[static_cast<size_t>(b.a - 1)];
  }
  return t;
}

// Kekule naphthalene: 1-4 and 6-9 the CH atoms, 5 and 10 the fusion atoms.
TestMolecule naphthalene(bool methyl) {
  TestMolecule t;
  t.elements.assign(10, 6);
  t.hydrogens = {1, 1, 1, 1, 0, 1, 1, 1, 1, 0};
  t.bonds = {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 10, 2}, {10, 1, 1},
             {5, 6, 1}, {6, 7, 2}, {7, 8, 1}, {8, 9, 2}, {9, 10, 1}};
  if (methyl) {
    t.elements.push_back(6);
    t.hydrogens.push_back(3);
    t.hydrogens[0] = 0;
    t.bonds.push_back({1, 11, 1});
  }
  return t;
}

// Prepares the reaction as the mapping entry does before its core runs.
void prepare(TestReaction& r) {
  ASSERT_EQ(rxmap::prepRx(r.mols.data(), &r.rxn), 0);
  rxmap::ringDesc(rxmap::eductSide());
  rxmap::ringDesc(rxmap::productSide());
  rxmap::productSide().inUse = 1;
  // The core clears the committed-atom marks of an earlier reaction first.
  for (rxmap::RxSide* side : {&rxmap::eductSide(), &rxmap::productSide()})
    for (int a = 0; a <= side->atomCap[0]; ++a) side->work[0].atomMark[a] = 0;
}

struct RingCase {
  const char* name;
  TestMolecule educt, product;
  int16_t matchedRings;  // per-run count of both sides
  int16_t atomMark;      // ring match mark of ring atom 2 on both sides
  int16_t listed;        // matched-ring atom list entries per side
  int32_t type = 1;      // ring-protection type
};

TEST(RingMatching, KeptRingsAreMatchedAndTheirAtomsListed) {
  std::vector<RingCase> cases = {
      // One substituted ring atom: matched by skeleton and ring-atom values.
      {"chlorocyclohexane to cyclohexanol", cyclohexaneWith({17}, {0}, {{1, 7, 1}}),
       cyclohexaneWith({8}, {1}, {{1, 7, 1}}), 1, 1, 6},
      // Two substituted atoms with equal neighbours: a unique pair by
      // substituent values.
      {"dimethylcyclohexane to its acid", cyclohexaneWith({6, 6}, {3, 3}, {{1, 7, 1}, {2, 8, 1}}),
       cyclohexaneWith({6, 6, 8, 8}, {3, 0, 0, 1}, {{1, 7, 1}, {2, 8, 1}, {8, 9, 2}, {8, 10, 1}}),
       1, 1, 6},
      // One substituted atom: a pair by substituent values needs two, so
      // type 0, which has no stage for few substituents, leaves it.
      {"methylcyclohexane to ethylcyclohexane", cyclohexaneWith({6}, {3}, {{1, 7, 1}}),
       cyclohexaneWith({6, 6}, {2, 3}, {{1, 7, 1}, {7, 8, 1}}), 1, 1, 6},
      {"methylcyclohexane to ethylcyclohexane, type 0", cyclohexaneWith({6}, {3}, {{1, 7, 1}}),
       cyclohexaneWith({6, 6}, {2, 3}, {{1, 7, 1}, {7, 8, 1}}), 0, 0, 0, 0},
      {"dimethylcyclohexane to its acid, type 0", cyclohexaneWith({6, 6}, {3, 3}, {{1, 7, 1}, {2, 8, 1}}),
       cyclohexaneWith({6, 6, 8, 8}, {3, 0, 0, 1}, {{1, 7, 1}, {2, 8, 1}, {8, 9, 2}, {8, 10, 1}}),
       1, 1, 6, 0},
      // A fused system whose atoms all pair: both rings, one list of its atoms.
      {"methylnaphthalene to naphthalene", naphthalene(true), naphthalene(false), 2, 2, 10},
      // A three-ring fused to a six-ring forms no fused system (systems take
      // rings of 4 to 9 atoms): only the three-ring, whose two substituted
      // atoms look alike on both sides, is matched by substituent values.
      {"norcarane to methylnorcarane", cyclohexaneWith({6}, {2}, {{1, 7, 1}, {6, 7, 1}}),
       cyclohexaneWith({6, 6}, {2, 3}, {{1, 7, 1}, {6, 7, 1}, {3, 8, 1}}), 1, 0, 3},
      // An opened ring has no partner.
      {"cyclohexane to hexane", cyclohexaneWith({}, {}, {}), chain(6), 0, 0, 0},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestReaction r(c.product, {c.educt});
    prepare(r);
    ASSERT_EQ(rxmap::ringProt(0, c.type, 1), 0);
    const rxmap::RxRingRecord& re = rxmap::eductSide().rings[0];
    const rxmap::RxRingRecord& rp = rxmap::productSide().rings[0];
    EXPECT_EQ(re.runMatched[1], c.matchedRings);
    EXPECT_EQ(rp.runMatched[1], rp.nRings > 0 ? c.matchedRings : 0);
    EXPECT_EQ(rxmap::eductSide().work[0].word8[2], c.atomMark);
    EXPECT_EQ(re.matchCount, c.listed);
    for (int k = 1; k <= re.nRings; ++k) {
      EXPECT_TRUE(re.matchState[k] == 0 || rxmap::ringMatched(re.matchState[k])) << k;
      EXPECT_GT(re.system[k], 0) << k;
    }
    for (int i = 0; i < re.matchCount; ++i) {
      EXPECT_GE(re.matchAtoms[i], 1);
      EXPECT_LE(re.matchAtoms[i], r.mols[1].natoms);
      EXPECT_GT(re.matchValues[i], 0.0);
    }
  }
}

TEST(RingMatching, WithoutRingsOnEitherSideItDoesNotApply) {
  TestReaction r(chain(4), {chain(4)});
  prepare(r);
  rxmap::eductSide().rings[0].matchCount = 7;
  EXPECT_EQ(rxmap::ringProt(0, 1, 1), -1);
  EXPECT_EQ(rxmap::eductSide().rings[0].matchCount, 0);
}

TEST(RingMatching, ARingWithACommittedAtomIsNeverTaken) {
  TestReaction r(cyclohexaneWith({8}, {1}, {{1, 7, 1}}), {cyclohexaneWith({17}, {0}, {{1, 7, 1}})});
  prepare(r);
  rxmap::eductSide().work[0].atomMark[3] = 1;
  ASSERT_EQ(rxmap::ringProt(0, 1, 1), 0);
  const rxmap::RxRingRecord& re = rxmap::eductSide().rings[0];
  EXPECT_EQ(re.matchState[1], 21);
  EXPECT_EQ(re.runMatched[1], 0);
  EXPECT_EQ(re.matchCount, 0);
  for (int a = 1; a <= 6; ++a) EXPECT_EQ(rxmap::eductSide().work[0].word8[a], 0) << a;
  // A later first run starts from a clean slate.
  rxmap::eductSide().work[0].atomMark[3] = 0;
  ASSERT_EQ(rxmap::ringProt(0, 1, 1), 0);
  EXPECT_EQ(re.runMatched[1], 1);
}

}  // namespace

namespace {

TEST(RingMatching, AKeptRingIsMappedOntoItself) {
  // Toluene to benzyl alcohol with water: the ring and its methyl carbon keep
  // their partners, the new C-O bond comes from water.
  TestMolecule toluene;
  toluene.elements = {6, 6, 6, 6, 6, 6, 6};
  toluene.hydrogens = {0, 1, 1, 1, 1, 1, 3};
  toluene.bonds = {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1}, {1, 7, 1}};
  TestMolecule alcohol = toluene;
  alcohol.elements.push_back(8);
  alcohol.hydrogens = {0, 1, 1, 1, 1, 1, 2, 1};
  alcohol.bonds.push_back({7, 8, 1});
  TestMolecule water;
  water.elements = {8};
  water.hydrogens = {2};
  TestReaction r(alcohol, {toluene, water});
  ASSERT_EQ(r.map(), 0);
  std::set<int> ring;
  for (int a = 1; a <= 6; ++a) ring.insert(r.maps[static_cast<size_t>(a)]);
  EXPECT_EQ(ring, (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.maps[7], 7);
  EXPECT_EQ(r.maps[1], 1) << "the substituted ring atom keeps its partner";
}

}  // namespace

namespace {

// The candidate marks of the repeat decision choose which rings a second run
// takes; a first run starts without them.
TEST(RingMatching, CandidateMarksOfASecondRunSelectTheRings) {
  struct Case {
    int32_t type, run;
    int16_t preset;  // state given to the benzene ring on both sides
    int16_t matched;  // per-run count of the educt
  };
  const Case cases[] = {
      {2, 2, 101, 1},  // protect: the marked aromatic ring is taken
      {4, 2, 101, 0},  // ring systems only: the aromatic mark is not read
      {0, 2, 105, 1},  // equal descriptors: the marked ring is taken
      {0, 1, 0, 0},    // no marks: an unsubstituted ring has no unique pair
      {1, 1, 105, 1},  // a first run drops the mark and pairs the ring anyway
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " run " << c.run);
    TestReaction r(benzeneKekule(), {benzeneKekule()});
    prepare(r);
    rxmap::eductSide().rings[0].matchState[1] = c.preset;
    rxmap::productSide().rings[0].matchState[1] = c.preset;
    ASSERT_EQ(rxmap::ringProt(0, c.type, c.run), 0);
    const rxmap::RxRingRecord& re = rxmap::eductSide().rings[0];
    EXPECT_EQ(re.runMatched[c.run], c.matched);
    EXPECT_EQ(re.matchState[1], c.matched);
    EXPECT_EQ(re.matchCount, c.matched ? 6 : 0);
  }
}

}  // namespace
