// Object bounds: margins for pens and arrowheads, the control-point box
// far out on a large page, reaction arrows without a style, the passes
// over a tree, and nothing computed outside a drawing bracket.
#include "sketch/geometry/point_array.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/object_bounds.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

bool Same(const SkRect& a, const SkRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int32_t Polygon(Sketch* s, std::initializer_list<SkPoint> pts) {
  QELGlobalHandle h = NewPointArray(static_cast<int32_t>(pts.size()));
  int32_t n = 0;
  SkPoint* p = LockObjPoints(h, &n);
  int32_t k = 0;
  for (SkPoint q : pts) p[k++] = q;
  QELGlobalUnlock(h);
  return AddPolylineObj(s, 1, h);
}

class Bounds : public ::testing::Test {
 protected:
  // A container's box grows by the handle unit, which an earlier test's
  // drawing may have recomputed.
  Bounds() { ResetHandleUnitForTest(); }
  ScopedVirtualDrawing drawing_;
  SketchHolder s_{NewSketch(16)};
};

TEST_F(Bounds, PenMarginIsAtLeast25) {
  struct Case {
    int32_t pen, margin;
  } cases[] = {{0, 25}, {10, 25}, {40, 40}};
  for (const Case& c : cases) {
    int32_t r = AddRectObj(s_, {100, 200, 300, 400});
    SkHeader(s_, r)->penWidth = c.pen;
    CalcObjectBounds(s_, r);
    EXPECT_TRUE(Same(SkHeader(s_, r)->bounds, {100 - c.margin, 200 - c.margin, 300 + c.margin, 400 + c.margin}))
        << c.pen;
  }
  // A rounded rectangle gets 25 more on every side.
  int32_t rr = AddRoundRectObj(s_, {100, 200, 300, 400});
  SkHeader(s_, rr)->penWidth = 0;
  CalcObjectBounds(s_, rr);
  EXPECT_TRUE(Same(SkHeader(s_, rr)->bounds, {50, 150, 350, 450}));
}

TEST_F(Bounds, ArrowheadsSetTheMargins) {
  int32_t line = AddLineObj(s_, {0, 0, 1000, 0});
  SkHeader(s_, line)->penWidth = 90;
  SetObjArrowDir(s_, line, 1);
  SetObjArrowSize(s_, line, 150, 68);
  CalcObjectBounds(s_, line);
  EXPECT_TRUE(Same(SkHeader(s_, line)->bounds, {-75, -34, 1075, 34}));
  // A polygon with heads is grown on every side by the full head length
  // and half the width: its heads sit past its ends, pointing any way (here
  // down, past the bottom).
  int32_t poly = Polygon(s_, {{0, 0}, {500, 0}, {500, 500}});
  SetObjArrowDir(s_, poly, 1);
  SetObjArrowSize(s_, poly, 150, 68);
  CalcObjectBounds(s_, poly);
  EXPECT_TRUE(Same(SkHeader(s_, poly)->bounds, {-184, -184, 684, 684}));
  // Heads below their style's minimum size are drawn at it: a half V of
  // width 34 is drawn 59 wide.
  SetObjArrowStyle(s_, line, 14);
  SetObjArrowSize(s_, line, 75, 34);
  CalcObjectBounds(s_, line);
  EXPECT_TRUE(Same(SkHeader(s_, line)->bounds, {-37, -30, 1037, 30}));
}

TEST_F(Bounds, ControlPointBoxStartsFromTheFirstPoint) {
  // Near the edge of a 44.4-inch page (31,968 units): beyond the old
  // starting values of 31000.
  int32_t poly = Polygon(s_, {{31500, 31200}, {31900, 31950}, {31700, 31400}});
  SkRect r;
  CalcCtrlPointBounds(s_, poly, &r);
  EXPECT_TRUE(Same(r, {31500, 31200, 31900, 31950}));
  int32_t neg = Polygon(s_, {{-31900, -31500}, {-31600, -31700}});
  CalcCtrlPointBounds(s_, neg, &r);
  EXPECT_TRUE(Same(r, {-31900, -31700, -31600, -31500}));
  // An item without control points keeps the box it always had.
  int32_t rect = AddRectObj(s_, {0, 0, 10, 10});
  CalcCtrlPointBounds(s_, rect, &r);
  EXPECT_TRUE(Same(r, {-31000, -31000, 31000, 31000}));
}

TEST_F(Bounds, ReactionArrowWithoutStyleGetsTheDefaultHead) {
  SkRect geom = {0, 0, 600, 0};
  int32_t a = AddRxnArrowObj(s_, -1, -1, &geom);
  SetObjArrowStyle(s_, a, 0);
  CalcObjectBounds(s_, a);
  EXPECT_EQ(GetObjArrowStyle(s_, a), 1);
  int32_t len = 0, wid = 0;
  GetObjArrowSize(s_, a, &len, &wid);
  EXPECT_EQ(len, 75);
  EXPECT_EQ(wid, 34);
}

TEST_F(Bounds, StaleFlagIsClearedAndMarksTheSketchModified) {
  int32_t r = AddRectObj(s_, {0, 0, 10, 10});
  s_->items[r].flags |= kItemBoundsDirty;
  s_->flags &= ~kSketchModified;
  EXPECT_EQ(CalcObjectBounds(s_, r), s_.s);
  EXPECT_FALSE(s_->items[r].flags & kItemBoundsDirty);
  EXPECT_TRUE(s_->flags & kSketchModified);
}

TEST_F(Bounds, UnselectedFilterRecomputesUnselectedItemsAndTheirContainers) {
  Sketch* child = NewSketch(8);
  int32_t group = AddChildSketchObj(s_, child);
  Sketch* c = GetObjChildSketch(s_, group);
  int32_t inner = AddRectObj(c, {0, 0, 100, 100});
  int32_t selected = AddRectObj(s_, {500, 500, 600, 600});
  c->items[inner].flags &= ~kItemSelected;  // new objects start selected
  s_->items[group].flags |= kItemSelected;
  s_->items[selected].flags |= kItemSelected;
  SkHeader(c, inner)->bounds = {};
  SkHeader(s_, selected)->bounds = {};
  SkHeader(s_, group)->bounds = {};
  EXPECT_EQ(CalcMarkedBounds(s_, 0x4000), 1);
  EXPECT_EQ(SkHeader(c, inner)->bounds.right, 125);
  EXPECT_LT(SkHeader(s_, group)->bounds.left, -25);  // the child box grown by the handle unit
  EXPECT_TRUE(Same(SkHeader(s_, selected)->bounds, {0, 0, 0, 0}));
}

TEST(BoundsOutsideDrawing, NothingChanges) {
  SketchHolder s(NewSketch(4));
  int32_t r = AddRectObj(s, {0, 0, 10, 10});
  SkHeader(s, r)->bounds = {1, 2, 3, 4};
  s->items[r].flags |= kItemBoundsDirty;
  EXPECT_EQ(CalcObjectBounds(s, r), nullptr);
  EXPECT_TRUE(Same(SkHeader(s, r)->bounds, {1, 2, 3, 4}));
  EXPECT_TRUE(s->items[r].flags & kItemBoundsDirty);
}

}  // namespace
