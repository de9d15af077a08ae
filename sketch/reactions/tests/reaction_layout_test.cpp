/*
 * Builds small drawings with the fixtures, lays them out and compares the boxes of their items.
 * Reaction layout needs the chain links first, so two tests refresh the bounds, run
 * AnalyzeReaction and stop if it answers an error, while the empty-group test sets the links by
 * hand. The row test works on bare rectangles, and the chiral flag tests need no reaction at all.
 */
#include "sketch/reactions/reaction_layout.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/reactions/tests/reaction_fixtures.h"

#include <gtest/gtest.h>

using namespace rxntest;

namespace {

class ReactionLayout : public ::testing::Test {
 protected:
  // Being a member, it is made before each test body and destroyed after it, so the virtual
  // mapping that AddPlus looks for is there while items are drawn.
  ScopedVirtualDrawing drawing;
};

SkRect Box(Sketch* s, int32_t i) {
  SkRect r;
  GetObjBoundingBox(s, i, &r);
  return SkNormalRect(r);
}

TEST_F(ReactionLayout, ALeftPointingArrowEndsPointingRightWithTheComponentsInChainOrder) {
  SketchHolder s(NewSketch(8));
  // Drawn right to left, scattered: C <- B + A, which reads A + B -> C
  // from the chain's start.
  int32_t c = AddMolecule(s, 0, 300);
  int32_t arrow = AddArrow(s, 1000, 100, 400, 0);  // head at (400, 0)
  int32_t b = AddMolecule(s, 1200, -200);
  int32_t plus = AddPlus(s, 1700, 0);
  int32_t a = AddMolecule(s, 1900, 100);
  RecalcChangedBounds(s);
  ASSERT_EQ(AnalyzeReaction(s, 0, 0) & kRxnErrorMask, 0);
  SkPoint tail0, head0;
  GetArrowEndPoint(s, arrow, 0, &tail0);
  GetArrowEndPoint(s, arrow, 1, &head0);
  const SkRect target{0, 0, 6000, 2000};
  LayoutReaction(s, target, 0);
  SkPoint tail, head;
  GetArrowEndPoint(s, arrow, 0, &tail);
  GetArrowEndPoint(s, arrow, 1, &head);
  // The arrow was drawn slanted, 600 across and 100 down, so once level it must span sqrt(370000),
  // about 608, from tail to head.
  EXPECT_EQ(tail.y, head.y);
  EXPECT_GT(head.x, tail.x);
  // Same length, and its midpoint moved with the row.
  EXPECT_NEAR(head.x - tail.x, 608, 2);
  // Left to right in chain order.
  std::vector<int32_t> order{a, plus, b, arrow, c};
  // The + 1 lets neighbouring boxes overlap by one unit at most; the failure message names the
  // right-hand item's place in the chain.
  for (size_t k = 1; k < order.size(); ++k)
    EXPECT_LE(Box(s, order[k - 1]).right, Box(s, order[k]).left + 1) << k;
  // Centred on the target.
  SkRect first = Box(s, a), last = Box(s, c);
  EXPECT_NEAR((first.left + last.right) / 2, 3000, 400);
}

TEST_F(ReactionLayout, RowsTouchAndCentreOnTheTargetOrAlignWithIt) {
  // Right and bottom edges belong to the rectangle, so the widths are 300, 30 and 100, a row of
  // 430. Centred in a target 1000 wide it runs from 285 to 714, and 999 / 2 gives the 499 expected
  // below.
  SkRect rects[3] = {{0, 0, 299, 99}, {0, 0, 29, 29}, {0, 0, 99, 99}};
  LayoutRectsInRow(rects, 3, SkRect{0, 0, 999, 999}, 0);
  EXPECT_EQ(rects[1].left, rects[0].right + 1);
  EXPECT_EQ(rects[2].left, rects[1].right + 1);
  EXPECT_EQ((rects[0].left + rects[2].right) / 2, 499);
  EXPECT_NEAR((rects[1].top + rects[1].bottom) / 2, 499, 1);
  // The rectangles still hold their places from the first row, so the result must come from the
  // target alone and not from where they were.
  LayoutRectsInRow(rects, 3, SkRect{100, 200, 999, 999}, kLayoutAlignTop | kLayoutAlignLeft);
  EXPECT_EQ(rects[0].left, 100);
  EXPECT_EQ(std::min(rects[0].top, rects[2].top), 200);
}

TEST_F(ReactionLayout, FragmentsOfOneComponentMoveTogether) {
  SketchHolder s(NewSketch(8));
  // The opposite charges, with no plus sign between the groups, are what make them one component.
  int32_t g1 = AddMolecule(s, 0, 0, 2, 1);
  int32_t g2 = AddMolecule(s, 500, 100, 2, -1);
  int32_t arrow = AddArrow(s, 1000, 0, 1500, 0);
  AddMolecule(s, 1700, 0);
  RecalcChangedBounds(s);
  ASSERT_EQ(AnalyzeReaction(s, 0, 0) & kRxnErrorMask, 0);
  SkRect a0 = Box(s, g1), b0 = Box(s, g2);
  ArrangeReactionChain(s, arrow, SkRect{5000, 5000, 9000, 6000}, 0);
  SkRect a1 = Box(s, g1), b1 = Box(s, g2);
  // Without this check the two equalities below would also hold if nothing had moved.
  EXPECT_NE(a1.left, a0.left);
  EXPECT_EQ(a1.left - a0.left, b1.left - b0.left);
  EXPECT_EQ(a1.top - a0.top, b1.top - b0.top);
}

TEST_F(ReactionLayout, AnEmptyGroupIsGivenItsBoxAndIsNoEmptyGroupWithContent) {
  SketchHolder s(NewSketch(8));
  int32_t empty = AddChildSketchObj(s, NewSketch(1));
  int32_t arrow = AddArrow(s, 0, 0, 500, 0);
  int32_t c = AddMolecule(s, 700, 0);
  // Link 1 points back along the chain and link 2 forward, and each connection is entered at both
  // of its ends.
  SetObjLink(s, empty, 2, arrow);
  SetObjLink(s, arrow, 1, empty);
  SetObjLink(s, arrow, 2, c);
  SetObjLink(s, c, 1, arrow);
  // No analysis runs here, so the line has to be turned into a reaction arrow by hand.
  s->items[arrow].type = kObjRxnArrow;
  RecalcChangedBounds(s);
  EXPECT_EQ(IsEmptyMolGroup(s, empty), 1);
  EXPECT_EQ(IsEmptyMolGroup(s, c), 0);
  EXPECT_EQ(IsEmptyMolGroup(s, arrow), 0);
  LayoutReaction(s, SkRect{0, 0, 4000, 2000}, 0);
  SkRect e = SkHeader(s, empty)->bounds;
  EXPECT_EQ(e.right - e.left, 1000);
  EXPECT_EQ(e.bottom - e.top, 1000);
  EXPECT_LE(e.right, Box(s, arrow).left + 1);
}

TEST_F(ReactionLayout, TheChiralFlagGoesToTheTopRightOfTheAtomsAndBondsOnly) {
  SketchHolder s(NewSketch(4));
  int32_t g = AddMolecule(s, 0, 0, 3);
  Sketch* c = GetObjChildSketch(s, g);
  int32_t flag = AddChiralObj(c, 5000, 5000);
  // Placed far up and to the right, so the expected corner would shift visibly if this object were
  // counted with the atoms and bonds.
  int32_t rlogic = AddRLogicObj(c, 9000, -9000, 0, 0);
  RecalcChangedBounds(s);
  SkRect atoms{};
  bool any = false;
  for (int32_t k = 0; k < c->itemCount; ++k) {
    if (k == flag || k == rlogic) continue;
    SkRect r = Box(c, k);
    // The first box replaces the zero rectangle; a union with it would pull the origin into the
    // result.
    atoms = any ? SkUnionRect(atoms, r) : r;
    any = true;
  }
  PlaceChiralFlags(s, 0);
  SkRect f = Box(c, flag);
  EXPECT_EQ(f.left, atoms.right);
  EXPECT_EQ(f.top, atoms.top);
  // A molecule without a flag is left alone.
  int32_t plain = AddMolecule(s, 3000, 0);
  RecalcChangedBounds(s);
  SkRect before = Box(s, plain);
  PlaceChiralFlag(s, plain);
  SkRect after = Box(s, plain);
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(before.right, after.right);
}

TEST_F(ReactionLayout, APendingPlacementMovesTheFlagAndKeepsTheChiralBit) {
  SketchHolder s(NewSketch(4));
  int32_t g = AddMolecule(s, 0, 0, 3);
  Sketch* c = GetObjChildSketch(s, g);
  int32_t flag = AddChiralObj(c, 5000, 5000);
  RecalcChangedBounds(s);
  s->flags |= kSketchChiralPending;
  ApplyPendingReactionLayout(s);
  EXPECT_LT(Box(c, flag).left, 5000);
  EXPECT_EQ(s->flags & kSketchLayoutPending, 0u);
  // The bit is the molecule's chiral flag in the compact coding too.
  EXPECT_NE(s->flags & kSketchChiralPending, 0u);
}

}  // namespace
