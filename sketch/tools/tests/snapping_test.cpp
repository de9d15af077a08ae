// Snapping points onto objects: the Snap To Object switch (atoms always
// catch), the order of box handles, ellipse outlines, line ends, the
// marker's bookkeeping and the grid fallback.
#include "sketch/tools/snapping.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/view/window_stack.h"

namespace {

// Checks which object a point near it catches, where the point is moved to and which code comes
// back. FindSnapObject searches a sketch and answers with an item index, while SnapPointToObject
// tries one given item and answers with a handle code; both rewrite the caller's point on a catch.
// Tests that need graphics to catch turn on the Snap To Object switch first. The marker test
// follows shown, moved, hidden and forgotten states through a test accessor.
class Snapping : public CanvasTest {
 protected:
  void Bounds() {
    ScopedVirtualDrawing drawing;
    RecalcChangedBounds(sketch());
  }
};

TEST_F(Snapping, SwitchOffLeavesBoxCornersAtomsStillCatch) {
  AddRectObj(sketch(), {100, 100, 400, 300});
  int32_t a = -1;
  NewMoleculeWithAtom(sketch(), {1000, 1000}, &a);
  Bounds();
  Sketch* level = nullptr;
  SkPoint p{103, 98};
  // A miss is -1 and leaves the point as it was, so the same p can be tried again below once the
  // switch is on.
  EXPECT_EQ(FindSnapObject(sketch(), 0, kSnapAnyGraphic, &p, &level), -1);
  EXPECT_EQ(p.x, 103);
  SkPoint q{1004, 997};
  EXPECT_EQ(FindSnapObject(sketch(), 0, kObjAtom, &q, &level), a);
  EXPECT_EQ(q.x, 1000);
  EXPECT_EQ(q.y, 1000);
  SetSnapToObject(1);
  // Zero is a catch here: it is the index of the rectangle, the first item added. The point moves
  // from (103, 98) to the corner (100, 100).
  EXPECT_EQ(FindSnapObject(sketch(), 0, kSnapAnyGraphic, &p, &level), 0);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 100);
}

TEST_F(Snapping, BoxCornersAndEdgeMiddlesMoveThePointOntoThem) {
  SetSnapToObject(1);
  // Large enough that its handles keep their full size.
  int32_t wide = AddRectObj(sketch(), {0, 0, 1000, 600});
  const struct {
    SkPoint in;
    int32_t code;
    SkPoint out;
  } rows[] = {
      {{3, 2}, kHandleTop | kHandleLeft, {0, 0}},
      {{998, 599}, kHandleBottom | kHandleRight, {1000, 600}},
      {{502, 601}, kHandleBottom, {500, 600}},
      {{2, 302}, kHandleLeft, {0, 300}},
  };
  for (const auto& row : rows) {
    // The call writes the snapped position into its argument, so each row works on a copy.
    SkPoint p = row.in;
    EXPECT_EQ(SnapPointToObject(sketch(), wide, &p), row.code) << row.in.x;
    EXPECT_EQ(p.x, row.out.x) << row.in.x;
    EXPECT_EQ(p.y, row.out.y) << row.in.x;
  }
  SkPoint inside{500, 300};
  // For SnapPointToObject zero means nothing caught, unlike the item index above. The middle of
  // the box is 300 units from the nearest edge.
  EXPECT_EQ(SnapPointToObject(sketch(), wide, &inside), 0);
}

TEST_F(Snapping, LineEndsAndEllipseOutline) {
  SetSnapToObject(1);
  int32_t line = AddLineObj(sketch(), {100, 100, 500, 300});
  SkPoint p{497, 302};
  // A line's end is reported with the same corner bits as a box handle; (500, 300) is the bottom
  // right of the line's extent.
  EXPECT_EQ(SnapPointToObject(sketch(), line, &p), kHandleBottom | kHandleRight);
  EXPECT_EQ(p.x, 500);
  int32_t e = AddEllipseObj(sketch(), {1000, 1000, 1800, 1800});
  // The tolerance is a character width of the system font on the window.
  BeginSketchDrawing();
  // Near the right end, within a character width; the centre is far.
  SkPoint near{1804, 1400};
  EXPECT_EQ(SnapPointToObject(sketch(), e, &near), kSnapCtrlPoint);
  EXPECT_NEAR(near.x, 1800, 2);
  EXPECT_NEAR(near.y, 1400, 2);
  SkPoint centre{1400, 1400};
  EXPECT_EQ(SnapPointToObject(sketch(), e, &centre), 0);
  EndSketchDrawing();
}

TEST_F(Snapping, MarkerShowsOnceAndHidesWhenLeft) {
  SkPoint where{};
  ShowSnapMarker(1, {10, 10});
  // Repeating the call at the same point must leave the marker shown, not toggle it off.
  ShowSnapMarker(1, {10, 10});
  ASSERT_TRUE(IsSnapMarkerShownForTest(&where));
  EXPECT_EQ(where.x, 10);
  ShowSnapMarker(1, {20, 20});
  IsSnapMarkerShownForTest(&where);
  EXPECT_EQ(where.x, 20);
  ShowSnapMarker(0, {20, 20});
  EXPECT_FALSE(IsSnapMarkerShownForTest(nullptr));
  ShowSnapMarker(1, {5, 5});
  ForgetSnapMarker();
  EXPECT_FALSE(IsSnapMarkerShownForTest(nullptr));
}

TEST_F(Snapping, NothingCaughtWithoutSketchOrObject) {
  SkPoint p{50, 50};
  Sketch* level = nullptr;
  EXPECT_EQ(SnapPointToObjectOrGrid(nullptr, 0, kSnapAnyGraphic, &p, &level), -1);
  // An empty sketch gives the same -1 as a null one, whereas CanSnapToObject below answers 0 when
  // there is nothing to catch.
  EXPECT_EQ(SnapPointToObjectOrGrid(sketch(), 0, kSnapAnyGraphic, &p, &level), -1);
  EXPECT_EQ(CanSnapToObject(sketch(), 0, kObjAtom, p), 0);
}

}  // namespace
