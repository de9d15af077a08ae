// Aligning and spacing selected objects.
#include "sketch/tools/align_objects.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

class AlignTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = *GetAlignOptions(); }
  void TearDown() override { *GetAlignOptions() = saved_; }
  void Options(int32_t h, int32_t v, int32_t even) {
    AlignOptions* o = GetAlignOptions();
    o->horizontal = h;
    o->vertical = v;
    o->spaceEvenly = even;
    o->toLine = 0;
  }
  SkRect Box(Sketch* s, int32_t i) {
    SkRect r;
    GetObjBounds(s, i, &r);
    return r;
  }
  // Aligns the selection as the menu command does after OK.
  void Align(Sketch* s) {
    AlignMarkedObjects(s);
    RecalcMarkedBounds(s, kAlignTarget, kAlignAnchored);
  }
  AlignOptions saved_;
  ScopedVirtualDrawing drawing_;
};

TEST_F(AlignTest, SpaceEvenlyLeavesEqualGaps) {
  SketchHolder s(NewSketch(4));
  // Boxes 10, 20 and 30 wide spanning 0 to 99, at different heights.
  int32_t a = AddRectObj(s, {0, 0, 9, 10});
  int32_t b = AddRectObj(s, {15, 40, 34, 60});
  int32_t c = AddRectObj(s, {70, 100, 99, 130});
  Options(kAlignHNone, kAlignTop, 1);
  // Bounds must be those of the geometry for the widths to be exact.
  for (int32_t i : {a, b, c}) SkHeader(s, i)->penWidth = 0;
  Align(s);
  SkRect ra = Box(s, a), rb = Box(s, b), rc = Box(s, c);
  SkRect ba, bb, bc;
  GetObjBoundingBox(s, a, &ba);
  GetObjBoundingBox(s, b, &bb);
  GetObjBoundingBox(s, c, &bc);
  // Equal gaps between the bounding boxes, the first staying put.
  EXPECT_EQ(bb.left - ba.right, bc.left - bb.right);
  EXPECT_EQ(ra.left, 0);
  EXPECT_EQ(ba.top, bb.top);
  EXPECT_EQ(bb.top, bc.top);
  EXPECT_EQ(rb.right - rb.left, 19);
  EXPECT_EQ(rc.right - rc.left, 29);
}

TEST_F(AlignTest, LeftSidesTakeTheUnionsLeftEdge) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddRectObj(s, {300, 0, 400, 50});
  int32_t b = AddRectObj(s, {100, 100, 150, 150});
  int32_t c = AddRectObj(s, {500, 200, 900, 250});
  Options(kAlignLeft, kAlignVNone, 0);
  SkRect before;
  GetObjBoundingBox(s, b, &before);
  Align(s);
  for (int32_t i : {a, b, c}) {
    SkRect r;
    GetObjBoundingBox(s, i, &r);
    EXPECT_EQ(r.left, before.left) << i;
  }
  EXPECT_EQ(Box(s, c).top, 200);
}

TEST_F(AlignTest, NoDirectionMovesNothing) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddRectObj(s, {300, 0, 400, 50});
  int32_t b = AddRectObj(s, {100, 100, 150, 150});
  Options(kAlignHNone, kAlignVNone, 0);
  Align(s);
  EXPECT_EQ(Box(s, a).left, 300);
  EXPECT_EQ(Box(s, b).left, 100);
}

TEST_F(AlignTest, TheObjectThatStayedIsTheReferenceNextTime) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddRectObj(s, {0, 0, 100, 100});
  int32_t b = AddRectObj(s, {500, 300, 600, 400});
  Options(kAlignHNone, kAlignTop, 0);
  Align(s);
  EXPECT_EQ(Box(s, a).top, Box(s, b).top);
  // The user moves b down; the move clears its mark.
  MoveObj(s, b, 0, 1000);
  SkHeader(s, b)->alignedMark = 0;
  int32_t aTop = Box(s, a).top;
  Options(kAlignHNone, kAlignBottom, 0);
  Align(s);
  // a kept its place (it is the reference); b's bottom came to a's.
  EXPECT_EQ(Box(s, a).top, aTop);
  EXPECT_EQ(Box(s, b).bottom, Box(s, a).bottom);
}

// Left sides of two rectangles and an S-group far to their right: a lone
// bracket group among the objects is the one the others align to; a
// superatom is no bracket group, so the union's left edge stays.
TEST_F(AlignTest, ALoneBracketGroupIsTheReferenceASuperatomIsNot) {
  struct Case {
    int32_t type;
    bool reference;  // the S-group's left side is the one to meet
  } cases[] = {{kSgroupSuperatom, false}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SketchHolder s(NewSketch(8));
    int32_t a = AddRectObj(s, {100, 0, 200, 100});
    int32_t b = AddRectObj(s, {400, 200, 500, 300});
    int32_t g = AddSgroupObj(s);
    auto* sg = SkRec<SkSgroup>(s, g);
    SkSgroupSetType(sg, c.type);
    if (c.type >= 3) {
      sg->numBrackets = 2;
      const int32_t brackets[2][4] = {{1000, 0, 1000, 300}, {1200, 300, 1200, 0}};
      for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 4; ++j) SkSgroupSlots(sg)[k].bracket[j] = brackets[k][j];
    }
    SkHeader(s, g)->bounds = {1000, 0, 1200, 300};
    s->items[g].flags &= ~kItemChanged;
    s->items[g].flags |= kItemSelected;
    Options(kAlignLeft, kAlignVNone, 0);
    SkRect first;
    GetAlignRect(s, a, &first);
    Align(s);
    for (int32_t i : {a, b}) {
      SkRect r;
      GetAlignRect(s, i, &r);
      EXPECT_EQ(r.left, c.reference ? 1000 : first.left) << i;
    }
  }
}

TEST_F(AlignTest, AMoleculeAlignsByItsOneSelectedAtom) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 3, 1000, 500);
  SetSketchStructureForm(s, kFormMolecule);
  int32_t r = AddRectObj(s, {0, 0, 100, 100});
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[r].flags |= kItemSelected;
  Sketch* c = GetObjChildSketch(s, 0);
  ASSERT_NE(c, nullptr);
  int32_t picked = -1;
  for (int32_t i = 0; i < c->itemCount; ++i)
    if (c->items[i].type == kObjAtom && picked < 0 && SkGetAtomXY(c, i).x > 1400) picked = i;
  ASSERT_GE(picked, 0);
  c->items[picked].flags |= kItemSelected;
  Options(kAlignLeft, kAlignVNone, 0);
  Align(s);
  // The atom's x met the rectangle's left side, not the molecule's box.
  SkRect rb;
  GetObjBoundingBox(s, r, &rb);
  EXPECT_NEAR(SkGetAtomXY(c, picked).x, rb.left, 1.0);
  for (int32_t i = 0; i < s->itemCount; ++i) EXPECT_FALSE(s->items[i].flags & (kAlignTarget | kAlignAnchored));
}

TEST_F(AlignTest, AlongALineMeetsItAtTheCentreHeight) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddRectObj(s, {0, 0, 100, 100});
  int32_t b = AddRectObj(s, {0, 400, 100, 500});
  Options(kAlignRight, kAlignVNone, 0);
  MarkAlignTargets(s, kAlignTarget, kAlignAnchored);
  // The line x = y from (0, 0) to (1000, 1000).
  AlignAlongLine(s, 0, 0, 1000, 1000);
  RecalcMarkedBounds(s, kAlignTarget, kAlignAnchored);
  SkRect ra, rb;
  GetObjBoundingBox(s, a, &ra);
  GetObjBoundingBox(s, b, &rb);
  EXPECT_NEAR(ra.right, (ra.top + ra.bottom) / 2, 2);
  EXPECT_NEAR(rb.right, (rb.top + rb.bottom) / 2, 2);
}

}  // namespace
