// Reaction layout into a box of 10 by 4 units.
#include "reaction/rxtype32/reaction_layout.h"
#include "reaction/rxtype32/tests/record_builder.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

using namespace rxtype;

namespace {

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    setupWorkAreas();
    useWorkAreas();
    current().rxn->nproduct = 0;
  }
};

TEST_F(Layout, NothingToArrange) {
  float gap = -1, pos = -1;
  EXPECT_EQ(layoutReaction(0, gap, pos), 1);
  EXPECT_EQ(gap, -1);
}

TEST_F(Layout, WidePictureFitsTheBox) {
  rxfix::MoleculeDesc chain{{6, 6, 6, 6, 6, 6}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}}};
  for (int c = 0; c < 3; ++c) ASSERT_EQ(rxfix::buildRecord(&current().mols[c], chain), 1);
  float gap = 0, pos = 0;
  EXPECT_EQ(layoutReaction(3, gap, pos), 0);
  float minX = 1e9f, maxX = -1e9f;
  for (int c = 0; c < 3; ++c)
    for (int a = 1; a <= 6; ++a) {
      minX = std::min(minX, current().mols[c].acoor[0][a]);
      maxX = std::max(maxX, current().mols[c].acoor[0][a]);
    }
  EXPECT_NEAR(maxX - minX, 10.0f, 1e-3f);
  EXPECT_GT(gap, 0.0f);
  EXPECT_LT(gap, 30.0f);
}

TEST_F(Layout, SingleAtomKeepsItsPlace) {
  rxfix::MoleculeDesc atom{{8}, {}};
  ASSERT_EQ(rxfix::buildRecord(&current().mols[0], atom), 1);
  float gap = 0, pos = 0;
  EXPECT_EQ(layoutReaction(1, gap, pos), 0);
  EXPECT_EQ(current().mols[0].xextent, 0.0f);
  EXPECT_FLOAT_EQ(gap, 15.0f) << "one component: half the width, never enlarged";
}

TEST_F(Layout, FlaggedCopyRunsOnlyWhenFlagged) {
  EXPECT_EQ(layoutIfFlagged(2), 0);
}

}  // namespace
