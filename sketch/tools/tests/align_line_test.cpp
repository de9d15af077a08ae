// Aligning the selection to a line the user drags after the Alignment
// dialog's OK.
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/tools/align_objects.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_action.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/grid.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/object_bounds.h"

namespace {

class AlignLine : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    saved_ = *GetAlignOptions();
    // The line's ends stay where the mouse put them.
    SetGridOn(0);
    SetSnapToRuler(0);
  }
  void TearDown() override {
    *GetAlignOptions() = saved_;
    CanvasTest::TearDown();
  }
  AlignOptions saved_{};
};

TEST_F(AlignLine, RightSidesMeetADraggedVerticalLine) {
  int32_t a = AddRectObj(sketch(), {100, 100, 300, 200});
  int32_t b = AddRectObj(sketch(), {400, 600, 500, 800});
  for (int32_t i : {a, b}) {
    SkHeader(sketch(), i)->penWidth = 0;
    sketch()->items[i].flags |= kItemSelected;
  }
  AlignOptions* o = GetAlignOptions();
  o->horizontal = kAlignRight;
  o->vertical = kAlignVNone;
  o->toLine = 1;
  o->spaceEvenly = 0;
  o->pickMode = 2;
  SetModalTool(kAlignToLineTool);  // as the dialog's OK leaves it
  // The pending pick shows its own cursor, whatever the window's tool.
  constexpr int32_t kSelectTool = 1000;
  EXPECT_EQ(ToolCursorKind(sketch(), {1000, 0}, kSelectTool), kCursorAlignPick);
  // Inside the drawing bracket the agent's client points map back to the
  // sketch points within a few pixels, so the line leans a little. The
  // press goes to the window's tool dispatch, which hands it to the pick.
  BeginSketchDrawing();
  mouse.PressAndDrag({1000, 0}, {{1000, 1000}, {1000, 2000}});
  DoToolAction(sketch(), kSelectTool, kSelectTool, 0, 0, 0, 0);
  EndSketchDrawing();
  for (int32_t i : {a, b}) {
    SkRect r;
    GetObjBounds(sketch(), i, &r);
    EXPECT_NEAR(r.right, 1000, 30) << i;
  }
  // The heights stay.
  SkRect rb;
  GetObjBounds(sketch(), b, &rb);
  EXPECT_EQ(rb.top, 600);
}

}  // namespace
