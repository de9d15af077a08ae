// The sort and the table of distinct cheapest solutions.
#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rxmap;
using namespace rxtest;

namespace {

TEST(ShellSort, SortsAscendingAndReportsOriginalPositions) {
  std::vector<int32_t> values = {50, 10, 40, 10, 30, 20, 60, 0, 45};
  std::vector<int32_t> sorted = values;
  std::vector<int16_t> order(values.size());
  shlSort(sorted.data(), order.data(), static_cast<int32_t>(sorted.size()));
  for (size_t k = 0; k < sorted.size(); ++k) {
    if (k > 0) {
      EXPECT_LE(sorted[k - 1], sorted[k]);
    }
    // order leads from a sorted position back to the original index, the reverse of what srtDesc
    // stores.
    EXPECT_EQ(values[static_cast<size_t>(order[k])], sorted[k]) << k;
  }
  // One value and none are left alone.
  int32_t one = 7;
  int16_t idx = -1;
  // A single value still gets its position written, 0 over the preset -1; with a count of 0 null
  // pointers are accepted.
  shlSort(&one, &idx, 1);
  EXPECT_EQ(idx, 0);
  shlSort(nullptr, nullptr, 0);
}

class SolutionTable : public ::testing::Test {
 protected:
  // The tables are shared state that outlives a test, so each test starts by selecting table 0 and
  // emptying it.
  void SetUp() override {
    mappingState().currentTable = 0;
    currentSolutions().count = 0;
  }
  void enter(int first, int cost, int16_t type, int pairs = 3) {
    std::vector<int16_t> e, p;
    for (int i = 0; i < pairs; ++i) {
      e.push_back(static_cast<int16_t>(first + i));
      p.push_back(static_cast<int16_t>(i + 1));
    }
    insertSol(e.data(), p.data(), pairs, cost, type);
  }
};

// The type decides whether a solution is already known: the second one has other educt atoms and a
// lower cost, yet the first stays with its cost of 5.
TEST_F(SolutionTable, SameTypeIsEnteredOnce) {
  enter(1, 5, 77);
  enter(4, 3, 77);
  EXPECT_EQ(currentSolutions().count, 1);
  EXPECT_EQ(currentSolutions().cost[0], 5);
  EXPECT_EQ(mappingState().solutionSize, 3);
}

// At cost 0 the type passed in, 999, gives way to a sum over the pairs of (product + 1) x educt,
// so it depends on which atoms are paired.
TEST_F(SolutionTable, CostZeroIsTypedByThePairSum) {
  enter(2, 0, 999);
  // (1 + 1) * 2 + (2 + 1) * 3 + (3 + 1) * 4
  EXPECT_EQ(currentSolutions().type[0], 29);
}

TEST_F(SolutionTable, FullTableReplacesTheCostliestOnlyWhenCheaper) {
  for (int s = 0; s < kMaxSolutions; ++s) enter(s * 3 + 1, s == 4 ? 40 : 10, static_cast<int16_t>(100 + s));
  RxSolutionTable& t = currentSolutions();
  ASSERT_EQ(t.count, kMaxSolutions);
  enter(90, 40, 500);  // equal to the costliest: not entered
  EXPECT_EQ(t.cost[4], 40);
  EXPECT_EQ(t.type[4], 104);
  enter(90, 39, 501);
  EXPECT_EQ(t.count, kMaxSolutions);
  EXPECT_EQ(t.cost[4], 39);
  EXPECT_EQ(t.type[4], 501);
  // end holds the exclusive end of a slot's pairs, so slot 4 starts at end[3].
  EXPECT_EQ(t.educt[t.end[3]], 90) << "the replaced slot keeps its range";
}

TEST_F(SolutionTable, PairCapacityIsNeverExceeded) {
  // 142 pairs hold two solutions of 70 pairs; a third replaces or is dropped.
  enter(1, 20, 1, 70);
  enter(1, 30, 2, 70);
  enter(1, 10, 3, 70);
  RxSolutionTable& t = currentSolutions();
  EXPECT_EQ(t.count, 2);
  EXPECT_LE(t.end[t.count - 1], kSolutionPairs);
  // The first two solutions use 140 pairs and leave no room for 70 more, so the costlier one in
  // slot 1, at 30, gives way to the one at 10.
  EXPECT_EQ(t.cost[1], 10);
}

// Prices of single changes, with the identity correspondence over all atoms.
TEST(SolutionCost, BondsHydrogensAndTheType) {
  auto mol = [](std::vector<int> elements, std::vector<int> hydrogens, std::vector<Bond> bonds) {
    TestMolecule t;
    t.elements = std::move(elements);
    t.hydrogens = std::move(hydrogens);
    t.bonds = std::move(bonds);
    return t;
  };
  // The type is the cost plus a part that describes the change: the aromatic bond made adds 5000
  // to its cost of 7, and the broken 1-3 bond adds its checksum term to 6.
  struct Case {
    const char* name;
    TestMolecule educt, product;
    int32_t cost;
    int16_t type;
  } cases[] = {
      {"carbon loses a hydrogen", mol({6}, {4}, {}), mol({6}, {3}, {}), 5, 5},
      {"nitrogen loses a hydrogen", mol({7}, {3}, {}), mol({7}, {2}, {}), 4, 4},
      {"oxygen gains two", mol({8}, {0}, {}), mol({8}, {2}, {}), 8, 8},
      {"aromatic C-C broken", mol({6, 6}, {}, {{1, 2, 4}}), mol({6, 6}, {}, {}), 12, 12},
      {"aromatic C-C made", mol({6, 6}, {}, {}), mol({6, 6}, {}, {{1, 2, 4}}), 7, 5007},
      {"C=O broken", mol({6, 8}, {}, {{1, 2, 2}}), mol({6, 8}, {}, {}), 6, 6},
      // Broken 1-3: checksum 1 + 9 = 10, 10 x 8096 in 16 bits is 15424.
      {"C-C 1-3 broken", mol({6, 6, 6}, {}, {{1, 2, 1}, {1, 3, 1}}), mol({6, 6, 6}, {}, {{1, 2, 1}}), 6,
       15424 + 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RxMolRecord E{}, P{};
    build(&E, c.educt);
    build(&P, c.product);
    std::vector<int16_t> pairs;
    for (int a = 1; a <= E.natoms; ++a) pairs.push_back(static_cast<int16_t>(a));
    int16_t type = 0;
    // The same list serves both sides, which pairs each atom with its own number. EXPECT instead
    // of ASSERT lets a failed case still reach the two freeRecord calls.
    EXPECT_EQ(solCost(&E, &P, pairs.data(), pairs.data(), E.natoms, &type), c.cost);
    EXPECT_EQ(type, c.type);
    freeRecord(&E);
    freeRecord(&P);
  }
}

}  // namespace
