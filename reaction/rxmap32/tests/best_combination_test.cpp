// Choice of the block a step maps, on hand-made combination tables over
// the work molecules of a mapped reaction.
#include "reaction/rxmap32/best_combination.h"
#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace rxmap;
using namespace rxtest;

namespace {

class BestCombination : public ::testing::Test {
 protected:
  // Two loaded educts of six atoms; mapping the first adds a copy (slot 2).
  TestReaction r{chain(6), {chain(6), chain(6)}};
  void SetUp() override {
    ASSERT_EQ(r.map(), 0);
    ASSERT_EQ(eductSide().inUse, 3);
    clear();
  }
  // No atom mapped, no pair listed, no combination.
  void clear() {
    for (int s = 0; s < 3; ++s) {
      for (int a = 0; a <= 6; ++a) eductSide().work[s].atomMark[a] = 0;
      mappingState().pairs[s].currentPairs = 0;
    }
    for (int a = 0; a <= 6; ++a) productSide().work[0].atomMark[a] = 0;
    mappingState().combis.count = 0;
  }
  // Entry with blocks of two pairs each: block k pairs educt atoms
  // (first[k], first[k] + 1) with the same product atoms.
  void add(int slot, int32_t score, int32_t weight, std::vector<int> first, std::vector<int16_t> costs) {
    CombinationTable& t = mappingState().combis;
    CombinationEntry& c = t.entry[t.count];
    c.eductSlot = static_cast<int16_t>(slot);
    c.productSlot = 0;
    c.blocks = static_cast<int16_t>(first.size());
    for (size_t k = 0; k < first.size(); ++k) {
      for (int i = 0; i < 2; ++i) {
        c.educt[2 * k + static_cast<size_t>(i)] = static_cast<int16_t>(first[k] + i);
        c.product[2 * k + static_cast<size_t>(i)] = static_cast<int16_t>(first[k] + i);
      }
      c.end[k] = static_cast<int16_t>(2 * k + 2);
      c.cost[k] = costs[k];
    }
    c.weight = weight;
    c.size = 2;
    t.score[t.count] = score;
    ++t.count;
  }
  void sortScores() {
    CombinationTable& t = mappingState().combis;
    shlSort(t.score, t.order, t.count);
  }
};

TEST_F(BestCombination, OneCombinationMapsItsCheapestBlock) {
  add(0, 100, 9000 * 2, {1, 3, 5}, {5, 3, 3});
  int16_t chosen = -1;
  int32_t value = 0;
  EXPECT_EQ(BestComb(chosen, value), 0);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(value, 4);
  const PairRecord& rec = mappingState().pairs[0];
  ASSERT_EQ(rec.currentPairs, 2);
  EXPECT_EQ(rec.educt[0], 3) << "the first of the two cheapest blocks";
}

TEST_F(BestCombination, WeightBelowOneValueStopsTheStep) {
  add(0, 100, 4499, {1}, {1});
  add(1, 90, 9000, {3}, {1});
  sortScores();
  int16_t chosen = 5;
  int32_t value = 0;
  EXPECT_EQ(BestComb(chosen, value), 2);
  EXPECT_EQ(chosen, -1);
}

TEST_F(BestCombination, LoadedEductWinsOverACopyOfNearlyEqualScore) {
  add(2, 1000, 9000, {1}, {1});  // the copy, higher score
  add(1, 995, 9000, {1}, {1});   // educt 2 as loaded
  sortScores();
  int16_t chosen = -1;
  int32_t value = 0;
  EXPECT_EQ(BestComb(chosen, value), 0);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(mappingState().pairs[1].currentPairs, 2);
  EXPECT_EQ(mappingState().pairs[2].currentPairs, 0);
}

TEST_F(BestCombination, CompatibleBlockOfTheOtherCombinationWithHigherValue) {
  // A's only block overlaps B's first block; B's second block is
  // compatible and worth more, so B's block is mapped.
  add(0, 1000, 9000 * 4, {1}, {4});
  add(1, 900, 9000 * 4, {1, 4}, {4, 1});
  sortScores();
  int16_t chosen = -1;
  int32_t value = 0;
  EXPECT_EQ(BestComb(chosen, value), 0);
  EXPECT_EQ(chosen, 1);
  const PairRecord& rec = mappingState().pairs[1];
  ASSERT_EQ(rec.currentPairs, 2);
  EXPECT_EQ(rec.educt[0], 4);
}

// A block whose pairs are all mapped already (here: its product atoms are
// marked, as by an earlier commit) has nothing left to map. It is no partner
// of A's block and is not chosen. In both cases A's block (1, 2) is worth 3
// and B's mapped block (5, 6) is worth 12, more than anything else.
TEST_F(BestCombination, BlockWithNothingLeftToMap) {
  struct Case {
    const char* what;
    std::vector<int> firstOfB;
    std::vector<int16_t> costsOfB;
  } cases[] = {
      // Beside the mapped block, B's block (3, 4), worth 2, is compatible
      // with A's. Were the mapped block a partner too, it would win the
      // step and map nothing.
      {"compatible block beside it", {5, 3}, {1, 6}},
      // B's other block (1, 2) overlaps A's, so the swap tests decide. The
      // mapped block becomes the partner and the swap test finds no shared
      // atom: A's block conflicts with nothing and is mapped rather than
      // the step failing.
      {"swap test without shared atoms", {1, 5}, {6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    for (int a : {5, 6}) productSide().work[0].atomMark[a] = 1;
    add(0, 1000, 4500 * 12, {1}, {4});
    add(1, 900, 4500 * 12, c.firstOfB, c.costsOfB);
    sortScores();
    int16_t chosen = -1;
    int32_t value = 0;
    EXPECT_EQ(BestComb(chosen, value), 0);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(value, 12);
    const PairRecord& rec = mappingState().pairs[0];
    ASSERT_EQ(rec.currentPairs, 2);
    EXPECT_EQ(rec.educt[0], 1);
    EXPECT_EQ(rec.product[1], 2);
    EXPECT_EQ(mappingState().pairs[1].currentPairs, 0);
  }
}

// The edges of the two value rules: a copy keeps the lead unless the loaded
// educt's score is within 1 % of it, and the second combination's block is
// chosen for its higher value only when that combination is worth 2 or more.
TEST_F(BestCombination, EdgesOfTheCopyAndSecondCombinationRules) {
  struct Case {
    const char* what;
    int slotA;
    int32_t scoreA, weightA;
    int16_t costA;
    int32_t scoreB, weightB;
    int16_t chosen, firstEduct;
  } cases[] = {
      // Entry 0 is the copy (slot 2), entry 1 educt 2 as loaded; the one
      // taken as A maps its best block compatible with the other's.
      {"loaded educt 1 % below the copy", 2, 10000, 9000, 1, 9900, 9000, 0, 1},
      {"loaded educt 0.99 % below the copy", 2, 10000, 9000, 1, 9901, 9000, 1, 4},
      // A's block (1, 2) is worth 4 / 8; B's compatible block (4, 5) is
      // worth its combination's value w at cost 1.
      {"second combination worth 1", 0, 1000, 4500 * 4, 8, 900, 4500 * 1, 0, 1},
      {"second combination worth 2", 0, 1000, 4500 * 4, 8, 900, 4500 * 2, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    add(c.slotA, c.scoreA, c.weightA, {1}, {c.costA});
    add(1, c.scoreB, c.weightB, {1, 4}, {9, 1});
    sortScores();
    int16_t chosen = -1;
    int32_t value = 0;
    EXPECT_EQ(BestComb(chosen, value), 0);
    EXPECT_EQ(chosen, c.chosen);
    const PairRecord& rec = mappingState().pairs[c.chosen == 0 ? c.slotA : 1];
    ASSERT_EQ(rec.currentPairs, 2);
    EXPECT_EQ(rec.educt[0], c.firstEduct);
  }
}

}  // namespace
