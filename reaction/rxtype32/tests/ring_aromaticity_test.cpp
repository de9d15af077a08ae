// Ring and aromaticity perception of the classification library on
// molecule records built by the readers' record builder.
#include "reaction/rxtype32/readers/molecule_builder.h"
#include "reaction/rxtype32/ring_aromaticity.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace rxtype;

namespace {

struct Ring {
  std::vector<int> elements;
  std::vector<int> orders;  // bond k joins atoms k and k % n + 1
  std::vector<int> charges = {};
  std::vector<int> radicals = {};
  std::vector<std::vector<int>> extraBonds = {};  // {a, b, order}
};

class RingPerceptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setupWorkAreas();
    mol = &workAreas().mols[0];
    ringBonds.assign(601, 0);
  }
  void perceive(const Ring& r) {
    auto work = std::make_unique<MolWork>();
    std::memset(work.get(), 0, sizeof *work);
    int n = static_cast<int>(r.elements.size());
    for (int a = 1; a <= n; ++a) {
      work->element[a] = static_cast<int16_t>(r.elements[static_cast<size_t>(a - 1)]);
      if (!r.charges.empty()) work->charge[a] = static_cast<int16_t>(r.charges[static_cast<size_t>(a - 1)]);
      if (!r.radicals.empty()) work->radical[a] = static_cast<int16_t>(r.radicals[static_cast<size_t>(a - 1)]);
    }
    int b = 0;
    for (size_t k = 0; k < r.orders.size(); ++k) {
      ++b;
      work->bondA[b] = static_cast<int16_t>(k + 1);
      work->bondB[b] = static_cast<int16_t>((k + 1) % r.orders.size() + 1);
      work->bondOrder[b] = static_cast<int16_t>(r.orders[k]);
    }
    for (const auto& e : r.extraBonds) {
      ++b;
      work->bondA[b] = static_cast<int16_t>(e[0]);
      work->bondB[b] = static_cast<int16_t>(e[1]);
      work->bondOrder[b] = static_cast<int16_t>(e[2]);
    }
    clearMolecule(mol);
    ASSERT_EQ(fillMolecule(mol, n, b, *work), 1);
    perceiveMolecule(mol, ringBonds.data());
  }
  int aromaticRows() const {
    int count = 0;
    for (int r = 1; r <= mol->nbonds; ++r) count += mol->aro_bond[r] != 0;
    return count;
  }
  RxMolRecord* mol = nullptr;
  std::vector<int32_t> ringBonds;
};

TEST_F(RingPerceptionTest, KekuleBenzene) {
  perceive({{6, 6, 6, 6, 6, 6}, {2, 1, 2, 1, 2, 1}});
  EXPECT_EQ(aromaticRows(), 12);
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(ringBonds[static_cast<size_t>(r)], 6) << r;
}

TEST_F(RingPerceptionTest, AromaticBondOrdersAreNotFollowed) {
  perceive({{6, 6, 6, 6, 6, 6}, {4, 4, 4, 4, 4, 4}});
  EXPECT_EQ(aromaticRows(), 0);
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(ringBonds[static_cast<size_t>(r)], 0) << r;
}

TEST_F(RingPerceptionTest, PyrroleIsAromaticThroughItsNitrogen) {
  perceive({{7, 6, 6, 6, 6}, {1, 2, 1, 2, 1}});
  EXPECT_EQ(aromaticRows(), 10);
}

TEST_F(RingPerceptionTest, SixRingWithADonorIsNotAromatic) {
  // A pyranyl cation: the oxygen's pair makes six electrons, but donors
  // count in five-membered rings only.
  perceive({{8, 6, 6, 6, 6, 6}, {1, 2, 1, 1, 2, 1}, {0, 0, 0, 1, 0, 0}});
  EXPECT_EQ(aromaticRows(), 0);
}

TEST_F(RingPerceptionTest, CyclopentadienylRadicalTakesACharge) {
  perceive({{6, 6, 6, 6, 6}, {1, 2, 1, 2, 1}, {}, {1, 0, 0, 0, 0}});
  EXPECT_EQ(aromaticRows(), 10);
  EXPECT_EQ(mol->chrg[1], -1);
  EXPECT_EQ(mol->radical[1], 0);
}

TEST_F(RingPerceptionTest, SaturatedThreeRingIsOnlyARing) {
  perceive({{6, 6, 6}, {1, 1, 1}});
  EXPECT_EQ(aromaticRows(), 0);
  EXPECT_EQ(mol->chrg[1] + mol->chrg[2] + mol->chrg[3], 0);
  EXPECT_EQ(ringBonds[1], 3);
}

TEST_F(RingPerceptionTest, HeavyElementsBreakAromaticity) {
  perceive({{34, 6, 6, 6, 6}, {1, 2, 1, 2, 1}});
  EXPECT_EQ(aromaticRows(), 0);
}

TEST_F(RingPerceptionTest, ChainAtomsAreNoRingAtoms) {
  perceive({{6, 6, 6, 6, 6, 6, 6}, {2, 1, 2, 1, 2, 1}, {}, {}, {{1, 7, 1}}});
  EXPECT_EQ(aromaticRows(), 12);
  for (int r = 1; r <= mol->nbonds; ++r) {
    bool chain = mol->blist[0][r] == 7 || mol->blist[1][r] == 7;
    EXPECT_EQ(ringBonds[static_cast<size_t>(r)] == 0, chain) << r;
  }
}

// Ring sizes, electron counts and elements at the edges of the rules.
TEST_F(RingPerceptionTest, RingsAtTheEdgesOfTheRules) {
  struct Case {
    const char* what;
    Ring ring;
    int aromaticRows;
    int firstRowCount;  // ring-bond count of the first row
    int firstCharge;
  } cases[] = {
      // Ten atoms is the longest path; ten electrons are aromatic; rings of
      // seven atoms and more count each row once.
      {"cyclodecapentaene", {{6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, {2, 1, 2, 1, 2, 1, 2, 1, 2, 1}}, 20, 1, 0},
      // A seven-ring takes a positive tentative charge: six electrons.
      {"tropyl radical", {{6, 6, 6, 6, 6, 6, 6}, {1, 2, 1, 2, 1, 2, 1}, {}, {1, 0, 0, 0, 0, 0, 0}}, 14, 1, 1},
      // Sulphur (element 16, below the cut at 18) gives its lone pair.
      {"thiophene", {{16, 6, 6, 6, 6}, {1, 2, 1, 2, 1}}, 10, 5, 0},
      // Eleven atoms are beyond the longest path: no ring, no ring bonds.
      {"cycloundecane", {std::vector<int>(11, 6), std::vector<int>(11, 1)}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ringBonds.assign(601, 0);
    perceive(c.ring);
    EXPECT_EQ(aromaticRows(), c.aromaticRows);
    EXPECT_EQ(ringBonds[1], c.firstRowCount);
    EXPECT_EQ(mol->chrg[1], c.firstCharge);
  }
}

}  // namespace
