/*
 * Checks operations that run over the items of one sketch or of a whole tree, chosen by an
 * operation code and a filter, with results returned or written through a pointer passed as an
 * integer. The other tests cover the helpers around them: the kind test for an item, the temporary
 * flag bits and the change marks that climb from a child sketch to its root.
 */
#include "sketch/model/obj_ops.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ObjOps, CountUnselectedSkipsLockedUnlessIncluded) {
  SketchHolder s(NewSketch(0));
  for (int i = 0; i < 6; ++i) AddRectObj(s, {0, 0, 10, 10});
  s->items[0].flags &= ~kItemSelected;
  s->items[1].flags &= ~kItemSelected;
  s->items[2].flags = (s->items[2].flags & ~kItemSelected) | kItemLocked;
  // New items come selected, so just items 0, 1 and 2 pass the filter. Item 2 is locked and drops
  // out, leaving 2, until the fifth argument includes locked items and makes it 3.
  EXPECT_EQ(SketchObjOp(s, kOpCount, kFilterUnselected, 0, 0, 0), 2);
  EXPECT_EQ(SketchObjOp(s, kOpCount, kFilterUnselected, 0, 1, 0), 3);
  EXPECT_EQ(SketchFlagsOp(s, kOpCount, 0, 0), 6);
}

TEST(ObjOps, FindFromAStartIndex) {
  SketchHolder s(NewSketch(0));
  for (int i = 0; i < 8; ++i) AddRectObj(s, {0, 0, 1, 1});
  for (int i = 0; i < 8; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[3].flags |= kItemSelected;
  s->items[6].flags |= kItemSelected;
  // The variable is both input and output: the search starts at 5, so the selected item 3 is
  // passed over and 6 is written back.
  int32_t at = 5;
  EXPECT_EQ(SketchObjOp(s, kOpFindFrom, 1, reinterpret_cast<intptr_t>(&at), 0, 0), 1);
  EXPECT_EQ(at, 6);
}

TEST(ObjOps, UnionOfTwoLinesAcrossTheTree) {
  SketchHolder s(NewSketch(0));
  int32_t a = AddLineObj(s, {0, 0, 100, 50});
  int32_t b = AddLineObj(s, {200, 300, 150, 250});
  // The bounds are set by hand, ordered from left to right and top to bottom, although the second
  // line's points run the other way horizontally and vertically.
  SkHeader(s, a)->bounds = {0, 0, 100, 50};
  SkHeader(s, b)->bounds = {150, 250, 200, 300};
  SkRect r = {0, 0, 0, 0};
  SketchTreeObjOp(s, kOpUnionGeomBounds, 1, reinterpret_cast<intptr_t>(&r), 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  // The larger edge wins on each side: 200 over 100 for the right and 300 over 50 for the bottom.
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 300);
}

TEST(ObjOps, TreeTestForAtomOrBondReachesChildren) {
  SketchHolder s(NewSketch(0));
  AddRectObj(s, {0, 0, 1, 1});
  // The rectangle is deselected so that it cannot matter; the match has to come from the chain
  // inside the child.
  s->items[0].flags &= ~kItemSelected;
  Sketch* c = NewSketch(0);
  AddChain(c, 2);
  AddChildSketchObj(s, c);
  EXPECT_EQ(SketchTreeObjOp(s, kOpIsAtomOrBond, 1, 0, 0), 1);
}

TEST(ObjOps, KindTable) {
  SketchHolder s(NewSketch(0));
  int32_t atom = AddAtomObj(s, {0, 0});
  int32_t text = AddRectObj(s, {0, 0, 1, 1});
  int32_t centroid = AppendObjOfType(s, kObj3DCentroid);
  int32_t point = AppendObjOfType(s, kObj3DPointDistance);
  int32_t line = AppendObjOfType(s, kObj3DLine);
  struct Case { int32_t item, kind, want; };
  // Kind -1 accepts the atom but still refuses the indices itemCount and -1, so the range is
  // checked first. Some kinds cover several types: 72 takes the centroid and the point distance
  // but not the line.
  std::vector<Case> cases = {
      {atom, 0, 0}, {text, 0, 1}, {s->itemCount, -1, 0}, {-1, -1, 0}, {atom, -1, 1},
      {centroid, 72, 1}, {point, 72, 1}, {line, 72, 0}, {line, 69, 1}, {point, 70, 1},
      {line, 67, 1}, {point, 66, 1}, {atom, kObjAtom, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(IsObjOfKind(s, c.item, c.kind), c.want) << c.item << " " << c.kind;
}

TEST(ObjOps, TwelveTemporaryBitsThenNone) {
  std::vector<uint32_t> bits;
  for (int i = 0; i < 12; ++i) {
    bits.push_back(AllocTempFlagBit());
    EXPECT_NE(bits.back(), 0u);
  }
  EXPECT_EQ(AllocTempFlagBit(), 0u);
  // The bits are shared by the process, so all of them are given back; otherwise later code would
  // find none left.
  for (uint32_t b : bits) FreeTempFlagBit(b);
  uint32_t again = AllocTempFlagBit();
  EXPECT_EQ(again, 0x100000u);
  FreeTempFlagBit(again);
}

TEST(ObjOps, MarkChangedClimbsToTheRootOnce) {
  SketchHolder s(NewSketch(0));
  Sketch* c = NewSketch(0);
  int32_t a = AddAtomObj(c, {100, 100});
  int32_t g = AddChildSketchObj(s, c);
  s->items[g].flags |= kItemSelected;
  // Both change flags are cleared first, because a mark that is already set stops the repaint area
  // from growing, as the second call below shows.
  c->items[a].flags &= ~kItemChanged;
  s->items[g].flags &= ~kItemChanged;
  SkHeader(c, a)->bounds = {100, 100, 110, 110};
  SkHeader(s, g)->bounds = {90, 90, 120, 120};
  ClearRepaintRect(s);
  MarkObjChanged(c, a);
  EXPECT_EQ(c->items[a].flags & kItemChanged, kItemChanged);
  EXPECT_EQ(s->items[g].flags & kItemChanged, kItemChanged);
  SkRect r;
  ASSERT_EQ(GetRepaintRect(s, &r), 1);
  // The atom's bounds start at 100 and end at 110, so 90 and 120 can only come from the group that
  // holds it.
  EXPECT_EQ(r.left, 90);
  EXPECT_EQ(r.right, 120);
  SkHeader(c, a)->bounds = {0, 0, 500, 500};
  MarkObjChanged(c, a);
  GetRepaintRect(s, &r);
  // The atom now reaches to 500, but it was already marked, so its new bounds are not added.
  EXPECT_EQ(r.right, 120);
  // This rectangle has no width and is ignored; otherwise the bottom would become 5000.
  AddToRepaintRect(s, {1000, 0, 1000, 5000});
  GetRepaintRect(s, &r);
  EXPECT_EQ(r.bottom, 120);
}

}  // namespace
