// Reaction layout into a box of 10 by 4 units.
#include "reaction/rxtype32/reaction_layout.h"
#include "reaction/rxtype32/tests/record_builder.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <vector>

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

// Two components and two products, worked through by hand. A 20-atom
// chain (19 bonds of 200/19 after normalising, the two terminal ones
// counted 1.5 times) sets E = (17 + 3) / 19 * 200 / 19 = 11.0803; the
// two-atom molecules (mean 300) shrink to E / 300 of their normalised
// size. Component 0 moves right of the arrow, product 0 stays at it,
// product 1 follows at C0 + its half width + 2E, component 1 moves left.
TEST_F(Layout, ComponentsAndProductsAreWeightedScaledAndPlacedAroundTheArrow) {
  rxfix::MoleculeDesc chain{std::vector<int>(20, 6), {}};
  for (int a = 1; a < 20; ++a) chain.bonds.push_back({a, a + 1, 1});
  rxfix::MoleculeDesc pair{{6, 8}, {{1, 2, 1}}};
  ASSERT_EQ(rxfix::buildRecord(&current().mols[0], chain), 1);
  ASSERT_EQ(rxfix::buildRecord(&current().mols[1], pair), 1);
  RxMolRecord* products = current().rxn->products;
  ASSERT_NE(products, nullptr);
  ASSERT_EQ(rxfix::buildRecord(&products[0], pair), 1);
  ASSERT_EQ(rxfix::buildRecord(&products[1], pair), 1);
  // Product 0 stands upright.
  products[0].acoor[0][1] = products[0].acoor[0][2] = 0;
  products[0].acoor[1][1] = 0;
  products[0].acoor[1][2] = 2;
  current().rxn->nproduct = 2;
  float gap = 0, pos = 0;
  ASSERT_EQ(layoutReaction(2, gap, pos), 0);
  const float tol = 1e-3f;
  EXPECT_NEAR(gap, 1.15586f, tol);
  EXPECT_NEAR(pos, -4.28848f, tol);
  const RxMolRecord& c0 = current().mols[0];
  EXPECT_NEAR(c0.acoor[0][1], -2.70572f, tol);
  EXPECT_NEAR(c0.acoor[0][20], 5.0f, tol);
  EXPECT_NEAR(products[0].acoor[0][1], -4.28848f, tol);
  EXPECT_NEAR(products[0].acoor[1][1], -0.14230f, tol);
  EXPECT_NEAR(products[0].acoor[1][2], 0.14230f, tol);
  EXPECT_NEAR(products[1].acoor[0][1], 2.00096f, tol);
  EXPECT_NEAR(products[1].acoor[0][2], 2.28557f, tol);
  const RxMolRecord& c1 = current().mols[1];
  EXPECT_NEAR(c1.acoor[0][1], -5.0f, tol);
  EXPECT_NEAR(c1.acoor[0][2], -4.71539f, tol);
}

// One two-atom component and one two-atom product, both drawn flat: each
// normalises to a bond of 200, counted 1.5 times as terminal (mean 300), so
// the bond length E is the cap of 25 and each molecule shrinks to a width
// of 16.667. Component 0 is centred at 8.333 + 30 + 25 = 63.333 right of
// the product; the picture (-8.333 .. 71.667, 80 wide, flat) then fits half
// the box's width for one component: scale 10 / 80 / 2 = 0.0625.
TEST_F(Layout, SmallMoleculesAreSpacedByTheCappedBondLength) {
  rxfix::MoleculeDesc pair{{6, 8}, {{1, 2, 1}}};
  ASSERT_EQ(rxfix::buildRecord(&current().mols[0], pair), 1);
  RxMolRecord* products = current().rxn->products;
  ASSERT_NE(products, nullptr);
  ASSERT_EQ(rxfix::buildRecord(&products[0], pair), 1);
  current().rxn->nproduct = 1;
  float gap = 0, pos = 0;
  ASSERT_EQ(layoutReaction(1, gap, pos), 0);
  const float tol = 1e-4f;
  EXPECT_NEAR(gap, 1.875f, tol);
  EXPECT_NEAR(pos, -1.979167f, tol);
  EXPECT_NEAR(current().mols[0].acoor[0][1], 1.458333f, tol);
  EXPECT_NEAR(current().mols[0].acoor[0][2], 2.5f, tol);
  EXPECT_NEAR(products[0].acoor[0][1], -2.5f, tol);
  EXPECT_NEAR(products[0].acoor[0][2], -1.458333f, tol);
}

// A flat chain alone: normalised to a width of 200, its mean bond (the two
// terminal bonds counted 1.5 times) sets E only when it is above 5; else E
// is the cap of 25. The component then sits at 100 + 30 + E, and the
// 200-wide picture is scaled by 10 / 200 / 2 = 0.025.
TEST_F(Layout, OnlyMeanBondsAboveFiveSetTheBondLength) {
  struct Case {
    int atoms;
    float position;  // -(130 + E) * 0.025
  } cases[] = {
      {41, -3.378125f},  // bonds of 5: mean 205 / 40 = 5.125
      {42, -3.875f},     // bonds of 200 / 41: mean 4.997, so E = 25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atoms);
    rxfix::MoleculeDesc chain{std::vector<int>(static_cast<size_t>(c.atoms), 6), {}};
    for (int a = 1; a < c.atoms; ++a) chain.bonds.push_back({a, a + 1, 1});
    ASSERT_EQ(rxfix::buildRecord(&current().mols[0], chain), 1);
    float gap = 0, pos = 0;
    ASSERT_EQ(layoutReaction(1, gap, pos), 0);
    EXPECT_NEAR(gap, 0.75f, 1e-4f);
    EXPECT_NEAR(pos, c.position, 1e-4f);
  }
}

TEST_F(Layout, FlaggedCopyRunsOnlyWhenFlagged) {
  EXPECT_EQ(layoutIfFlagged(2), 0);
}

}  // namespace
