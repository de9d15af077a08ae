// Presses through the tool dispatch: shapes from rubber bands, the Shift
// square, the highlight setting, line joining and the modal tools.
#include "sketch/tools/tool_action.h"

#include "sketch/geometry/control_points.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_choice.h"

namespace {

// Runs scripted drags through DoToolAction and checks the objects they leave in the sketch. Press
// sets the window's current tool, scripts the mouse and then calls the dispatch, in that order,
// because the dispatch reads both. The tests then look at the live objects, their bounds,
// selection flags and the undo snapshot. Those that need a double click or a tool differing from
// the active mode call the dispatch directly.
class ToolAction : public CanvasTest {
 protected:
  int Press(int32_t tool, SkPoint at, const std::vector<SkPoint>& track, const std::vector<uint32_t>& keys = {}) {
    window.data()->toolId = tool;
    mouse.PressAndDrag(at, track, keys);
    return DoToolAction(sketch(), tool, tool, 0, 0, 0, 0);
  }
};

TEST_F(ToolAction, RectangleDragMakesOneSelectedRectangle) {
  Highlight(1);
  // The middle point is only passed through: the rectangle runs from the press to the last point,
  // 400, 300, and just one object results.
  EXPECT_EQ(Press(1003, {100, 100}, {{200, 150}, {400, 300}}), 1);
  ASSERT_EQ(Live(kObjRect), 1);
  int32_t r = First(kObjRect);
  SkRect b{};
  GetObjBounds(sketch(), r, &b);
  EXPECT_EQ(b.left, 100);
  EXPECT_EQ(b.top, 100);
  EXPECT_EQ(b.right, 400);
  EXPECT_EQ(b.bottom, 300);
  EXPECT_TRUE(sketch()->items[r].flags & kItemSelected);
  EXPECT_TRUE(HasUndoSnapshot());
}

TEST_F(ToolAction, AClickMakesNothingAndTakesNoSnapshot) {
  for (int32_t tool : {1003, 1004, 1005, 1007}) {
    // The track stays on the press point. All the tools share one sketch, so an object left by one
    // would also fail the next.
    Press(tool, {100, 100}, {{100, 100}});
    EXPECT_EQ(sketch()->itemCount, 0) << tool;
    EXPECT_FALSE(HasUndoSnapshot()) << tool;
  }
}

TEST_F(ToolAction, FlatLineIsKeptFlatRectangleIsNot) {
  Press(1005, {100, 100}, {{300, 100}});
  EXPECT_EQ(Live(kObjLine), 1);
  // Like the line before it, this drag has no height, but a rectangle needs both extents and is
  // dropped.
  Press(1003, {100, 500}, {{300, 500}});
  EXPECT_EQ(Live(kObjRect), 0);
}

TEST_F(ToolAction, ShiftMakesTheRectangleASquare) {
  // The drag is 50 to the right and 20 up. The shorter extent gives the side and the directions
  // are kept, so the square spans x 100 to 120 and y 80 to 100.
  Press(1003, {100, 100}, {{150, 80}}, {kDragShift});
  ASSERT_EQ(Live(kObjRect), 1);
  SkRect b{};
  GetObjBounds(sketch(), First(kObjRect), &b);
  EXPECT_EQ(b.left, 100);
  EXPECT_EQ(b.bottom, 100);
  EXPECT_EQ(b.right, 120);
  EXPECT_EQ(b.top, 80);
}

TEST_F(ToolAction, WithoutHighlightARectangleEndsUnselectedAnEllipseSelected) {
  Highlight(0);
  Press(1003, {100, 100}, {{300, 300}});
  // The same drag with the same setting, yet the ellipse stays selected, so the two tools must not
  // be treated alike.
  Press(1007, {500, 100}, {{700, 300}});
  int32_t r = First(kObjRect), e = First(kObjEllipse);
  ASSERT_GE(r, 0);
  ASSERT_GE(e, 0);
  EXPECT_FALSE(sketch()->items[r].flags & kItemSelected);
  EXPECT_TRUE(sketch()->items[e].flags & kItemSelected);
}

TEST_F(ToolAction, ANewShapeDeselectsWhatWasSelected) {
  Highlight(1);
  Press(1003, {100, 100}, {{300, 300}});
  Press(1003, {500, 100}, {{700, 300}});
  ASSERT_EQ(Live(kObjRect), 2);
  // Indexes follow the order of drawing: 0 is the first rectangle, 1 the second.
  EXPECT_FALSE(sketch()->items[0].flags & kItemSelected);
  EXPECT_TRUE(sketch()->items[1].flags & kItemSelected);
}

TEST_F(ToolAction, LineFromAFreeLineEndMergesIntoOnePolylineWithThatPen) {
  SetSnapToObject(1);
  int32_t old = AddLineObj(sketch(), {100, 100, 400, 100});
  SkRec<SkObjHeader>(sketch(), old)->penColor = 0x0000FF;
  SkRec<SkObjHeader>(sketch(), old)->penWidth = 21;
  // The press is 2 and 1 units off the old line's end at 400, 100. With snapping on it joins
  // there, so the middle point of the result is exactly 400, 100.
  Press(1005, {402, 101}, {{500, 200}, {600, 300}});
  ASSERT_EQ(Live(kObjLine), 0);
  ASSERT_EQ(Live(kObjSpline), 1);
  // Compacted: the merged polyline is all that is left.
  ASSERT_EQ(sketch()->itemCount, 1);
  Sketch* s = sketch();
  EXPECT_EQ(GetObjPointCount(s, 0), 3);
  SkPoint first{}, middle{}, last{};
  GetObjCtrlPoint(s, 0, 1, &first);
  GetObjCtrlPoint(s, 0, 2, &middle);
  GetObjCtrlPoint(s, 0, 3, &last);
  EXPECT_EQ(middle.x, 400);
  EXPECT_EQ(middle.y, 100);
  // The ends are x 100 and x 600. Their sum is checked because the merged polyline may run in
  // either direction.
  EXPECT_EQ(first.x + last.x, 700);
  EXPECT_EQ(SkRec<SkObjHeader>(s, 0)->penColor, 0x0000FFu);
  EXPECT_EQ(SkRec<SkObjHeader>(s, 0)->penWidth, 21);
}

TEST_F(ToolAction, ArrowToolDrawsAnArrowWithItsHeads) {
  Press(1300, {100, 100}, {{500, 100}});
  ASSERT_EQ(Live(kObjLine), 1);
  // An arrow is stored as a line object, so only its arrow direction tells it from a plain line.
  EXPECT_NE(GetObjArrowDir(sketch(), First(kObjLine)), 0);
}

TEST_F(ToolAction, Modal3DPickTakesThePressWhateverThePaletteShows) {
  int32_t r = AddRectObj(sketch(), {100, 100, 300, 300});
  {
    ScopedVirtualDrawing drawing;
    RecalcChangedBounds(sketch());
  }
  SetModalTool(1134);
  // A drag that the Rectangle tool would turn into a rectangle: the pick
  // finds nothing, deselects and ends the mode.
  mouse.PressAndDrag({600, 400}, {{700, 500}});
  // The dispatch is told the Rectangle tool on purpose: the modal tool set above must win over it.
  // The count of 1 below is the rectangle added at the start.
  DoToolAction(sketch(), 1003, 1003, 0, 0, 0, 0);
  EXPECT_EQ(GetModalTool(), 0);
  EXPECT_EQ(Live(kObjRect), 1);
  EXPECT_FALSE(sketch()->items[r].flags & kItemSelected);
}

TEST_F(ToolAction, DoubleClickWithSelectNeverDeselects) {
  int32_t r = AddRectObj(sketch(), {100, 100, 300, 300});
  // The press is on empty space, well outside the rectangle, where losing the selection would be
  // expected.
  mouse.PressAndDrag({700, 500}, {{700, 500}});
  // The 1 marks the double click; Press passes 0 there, so it can't be used here.
  DoToolAction(sketch(), 1000, 1000, 1, 0, 0, 0);
  EXPECT_TRUE(sketch()->items[r].flags & kItemSelected);
}

}  // namespace
