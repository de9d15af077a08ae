/*
 * Checks the walk that marks everything bonded to a starting item, and the queries and selection
 * commands about connected fragments. Each test clears or sets a flag bit on items, runs the walk
 * and counts the marked items with Marked. Expected counts include bonds as well as atoms, since
 * both are items. Two large sketches push the walk past its recursion depth, where waiting items
 * go onto a deferred stack.
 */
#include "sketch/model/connected.h"

#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

int32_t Marked(Sketch* s, uint32_t bit) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].flags & bit) ++n;
  return n;
}

TEST(Connected, RingIsMarkedOnce) {
  SketchHolder s(NewSketch(0));
  auto atoms = AddChain(s, 6);
  AddBondObj(s, 1, atoms[5], atoms[0]);
  AddRectObj(s, {0, 0, 1, 1});
  ClearAndMarkConnected(s, atoms[3], kItemScratch8);
  // Six atoms, five chain bonds and the closing bond make 12. The rectangle is not bonded to
  // anything and stays unmarked.
  EXPECT_EQ(Marked(s, kItemScratch8), 12);
  EXPECT_EQ(s->items[s->itemCount - 1].flags & kItemScratch8, 0u);
}

TEST(Connected, DeepBranchingStillReachesEveryAtom) {
  // A comb: a backbone of 300 atoms, each with a side atom, so that the
  // walk branches at every atom and far more than 200 items wait at once.
  SketchHolder s(NewSketch(0));
  auto spine = AddChain(s, 300);
  for (int32_t a : spine) {
    int32_t side = AddAtomObj(s, {0, 500});
    AddBondObj(s, 1, side, a);
    int32_t side2 = AddAtomObj(s, {0, 600});
    AddBondObj(s, 1, side2, a);
  }
  ClearAndMarkConnected(s, spine[150], kItemScratch8);
  // The comb has 900 atoms and 899 bonds, and the walk starts in the middle, so it has to cover
  // both directions.
  EXPECT_EQ(Marked(s, kItemScratch8), s->itemCount);
  EXPECT_EQ(HasSeveralFragments(s), 0);
}

TEST(Connected, DeferredStackGrowsPastTwoHundred) {
  // Each backbone atom lists a leaf before the next backbone atom, so the
  // walk recurses along the backbone; past depth 100 it reaches a hub with
  // 250 leaves, which all wait on the deferred stack at the same time.
  SketchHolder s(NewSketch(0));
  int32_t cur = AddAtomObj(s, {0, 0});
  int32_t start = cur;
  for (int i = 0; i < 99; ++i) {
    int32_t leaf = AddAtomObj(s, {i, 10});
    // The bond to the leaf must be added before the bond to the next backbone atom: this order
    // makes the walk go deeper along the backbone.
    AddBondObj(s, 1, cur, leaf);
    int32_t next = AddAtomObj(s, {i, 0});
    AddBondObj(s, 1, cur, next);
    cur = next;
  }
  for (int i = 0; i < 250; ++i) {
    int32_t leaf = AddAtomObj(s, {i, 50});
    ASSERT_GE(AddBondObj(s, 1, cur, leaf), 0);
  }
  ClearAndMarkConnected(s, start, kItemScratch800);
  EXPECT_EQ(Marked(s, kItemScratch800), s->itemCount);
  // Full marking alone would not show that the stack had grown, so the recorded peak is checked
  // too.
  EXPECT_GT(LastDeferredPeakForTest(), 200);
}

TEST(Connected, UnselectedBitsStopAtOnce) {
  SketchHolder s(NewSketch(0));
  auto atoms = AddChain(s, 3);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  // kFilterUnselected is a filter value and never a stored flag, so the walk has nothing to set
  // and must not select items instead.
  MarkConnected(s, atoms[0], kFilterUnselected);
  EXPECT_EQ(Marked(s, kItemSelected), 0);
}

TEST(Connected, FragmentWithSgroupPullsInTheSgroup) {
  SketchHolder s(NewSketch(0));
  auto atoms = AddChain(s, 3);
  AddChain(s, 2, 0, 900);
  int32_t sg = AddSgroupObj(s);
  ASSERT_GE(SkAddSgroupMemberAtom(s, sg, atoms[2]), 0);
  ClearAndMarkConnected(s, atoms[0], kItemScratch10);
  EXPECT_NE(s->items[sg].flags & kItemScratch10, 0u);
  // Three atoms, two bonds and the Sgroup make 6; the second chain is a separate fragment. The
  // Sgroup is pulled in through atoms[2], although the walk starts at atoms[0].
  EXPECT_EQ(Marked(s, kItemScratch10), 6);
  // This call clears the bit before marking, so the Sgroup also loses the mark left by the
  // previous walk.
  ClearAndMarkConnectedNoSgroups(s, atoms[0], kItemScratch10);
  EXPECT_EQ(s->items[sg].flags & kItemScratch10, 0u);
}

TEST(Connected, UnconnectedItems) {
  SketchHolder empty(NewSketch(0));
  EXPECT_EQ(HasUnconnectedItems(empty), 0);
  SketchHolder text(NewSketch(0));
  AddRectObj(text, {0, 0, 1, 1});
  EXPECT_EQ(HasUnconnectedItems(text), 1);
  SketchHolder two(NewSketch(0));
  AddChain(two, 2);
  EXPECT_EQ(HasSeveralFragments(two), 0);
  AddChain(two, 2, 0, 500);
  EXPECT_EQ(HasSeveralFragments(two), 1);
}

TEST(Connected, ExtendSelectionFromABond) {
  SketchHolder s(NewSketch(0));
  auto atoms = AddChain(s, 4);
  AddChain(s, 2, 0, 700);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[1 + 1].flags |= kItemSelected;  // the first bond
  ASSERT_EQ(s->items[2].type, kObjBond);
  EXPECT_EQ(SelectConnected(s, 0, 1), 1);
  // The chain of four has four atoms and three bonds. The other chain stays unselected.
  EXPECT_EQ(Marked(s, kItemSelected), 7);
}

TEST(Connected, ExtendSelectionFailsCleanlyWithoutATemporaryBit) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  uint32_t bits[12];
  // Using up the temporary bits leaves none for the extension, which must then return 0. They are
  // handed back afterwards so that later callers can allocate again.
  for (auto& b : bits) b = AllocTempFlagBit();
  EXPECT_EQ(ExtendSelectionEx(s, 0, 0, 1), 0);
  for (auto b : bits) FreeTempFlagBit(b);
}

}  // namespace
