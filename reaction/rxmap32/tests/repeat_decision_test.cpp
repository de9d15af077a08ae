// The repeat decision: a block that tears an aromatic ring apart asks for a
// second run with the ring protected; the choice between the two runs.
#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/prep_rx.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/repeat_decision.h"
#include "reaction/rxmap32/sphere_descriptors.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

using namespace rxtest;

namespace {

void prepare(TestReaction& r) {
  ASSERT_EQ(rxmap::prepRx(r.mols.data(), &r.rxn), 0);
  rxmap::ringDesc(rxmap::eductSide());
  rxmap::ringDesc(rxmap::productSide());
  rxmap::productSide().inUse = 1;
  for (rxmap::RxSide* side : {&rxmap::eductSide(), &rxmap::productSide()}) {
    for (int a = 0; a <= side->atomCap[0]; ++a) side->work[0].atomMark[a] = 0;
    for (int k = 0; k < rxmap::kRingSlots; ++k) side->rings[0].matchState[k] = 0;
  }
}

// A table of one block pairing educt atom e[i] with product atom p[i].
rxmap::RxSolutionTable blockOf(const std::vector<int>& e, const std::vector<int>& p) {
  rxmap::RxSolutionTable t{};
  t.count = 1;
  for (size_t i = 0; i < e.size(); ++i) {
    t.educt[i] = static_cast<int16_t>(e[i]);
    t.product[i] = static_cast<int16_t>(p[i]);
  }
  t.end[0] = static_cast<int16_t>(e.size());
  return t;
}

TEST(RepeatDecision, ABlockThatOpensBenzeneOnBothSidesAsksForProtection) {
  TestReaction r(benzeneKekule(), {benzeneKekule()});
  prepare(r);
  // Atoms 2 and 3 swapped: the ring bonds 1-2 and 3-4 break and form anew.
  rxmap::RxSolutionTable t = blockOf({1, 2, 3, 4, 5, 6}, {1, 3, 2, 4, 5, 6});
  int32_t code = -7;
  EXPECT_EQ(rxmap::repRun(0, code, t), 1);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(rxmap::eductSide().rings[0].matchState[1], 101);
  EXPECT_EQ(rxmap::productSide().rings[0].matchState[1], 101);
  EXPECT_GE(rxmap::eductSide().rings[0].repCount, 1);
}

TEST(RepeatDecision, ABlockThatKeepsTheRingNeedsNoSecondRun) {
  TestReaction r(benzeneKekule(), {benzeneKekule()});
  prepare(r);
  rxmap::RxSolutionTable t = blockOf({1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6});
  int32_t code = -7;
  EXPECT_EQ(rxmap::repRun(0, code, t), 0);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(rxmap::eductSide().rings[0].repCount, 0);
  EXPECT_EQ(rxmap::productSide().rings[0].repCount, 0);
  rxmap::RxSolutionTable empty{};
  EXPECT_EQ(rxmap::repRun(0, code, empty), 0);
  EXPECT_EQ(code, 1);
}

TEST(RepeatDecision, TheSecondRunMustScoreBetter) {
  struct Case {
    int32_t code, a, b, c, d, expected;
  };
  const Case cases[] = {
      {0, 9, 1, 10, 1000, 1},  // matched rings: more pairs win whatever the cost
      {2, 8, 10, 8, 10, 0},    // equal scores keep the first run
      {2, 8, 10, 8, 9, 1},     // cheaper second run
      {2, 10, 0, 9, 0, 0},     // costs of 0 leave the pair counts alone
      {0, 10, 10, 10, 5, 1},   // same size, cheaper
      {3, 10, 2, 12, 3, 0},    // 12^1.2/3 < 10^1.2/2
      // Sizes weigh with the power 1.2 after a ring block, 1.4 otherwise:
      // each row turns with the other power.
      {2, 10, 100, 12, 127, 0},  // 12^1.2/127 < 10^1.2/100
      {0, 12, 100, 10, 79, 0},   // 10^1.4/79 < 12^1.4/100
  };
  for (const Case& c : cases)
    EXPECT_EQ(rxmap::repRes(c.code, c.a, c.b, c.c, c.d), c.expected)
        << c.code << " " << c.a << "/" << c.b << " vs " << c.c << "/" << c.d;
}

}  // namespace
