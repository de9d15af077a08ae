// Snapping to objects in the drawing program: a line drawn to just beside
// a rectangle's corner ends on the corner only while Options > Snap To
// Object is on, and the menu's check mark shows that state from the start;
// a line's end passes by atoms.
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

constexpr int32_t kRectangleTool = 1003, kLineTool = 1005, kEllipseTool = 1007, kSnapToObject = 1030;

class ObjectSnapProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    GetDrawProgramSettings()->general.resetMode = 0;
  }
  // The end of the last line drawn, in device pixels.
  POINT LastLineEnd() {
    POINT out{-1, -1};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec &&
            !(d->sketch->items[i].flags & kItemDeleted)) {
          SkRect r{};
          GetObjBounds(d->sketch, i, &r);
          SkPoint p = VirtualToDevicePoint(SkPoint{r.right, r.bottom});
          out = POINT{p.x, p.y};
        }
    });
    return out;
  }
  // Through the Options menu, opened first, as the user does.
  void SetSnap(bool on) {
    SendMessageA(QELGetFrameHandle(), WM_INITMENU, 0, 0);
    Pump();
    EXPECT_EQ(QELIsMenuItemChecked(kSnapToObject) != 0, GetSnapToObject() != 0) << "the check mark shows the state";
    if ((GetSnapToObject() != 0) != on) Menu(kSnapToObject);
    ASSERT_EQ(GetSnapToObject() != 0, on);
  }
};

TEST_F(ObjectSnapProgram, ACornerCatchesOnlyWithSnapToObject) {
  POINT corner = At(-150, 140);
  Tool(kRectangleTool);
  Drag(POINT{corner.x - 80, corner.y - 60}, corner);
  std::vector<POINT> ring = RingAtoms();
  ASSERT_FALSE(ring.empty());
  struct Case {
    bool snap;
    POINT target;
    bool caught;
  } cases[] = {{false, corner, false}, {true, corner, true}, {true, ring[0], false}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k);
    SetSnap(c.snap);
    Tool(kLineTool);
    POINT beside{c.target.x + 3, c.target.y + 2};
    Drag(At(100 + 30 * k, 170), beside);
    ++k;
    POINT end = LastLineEnd();
    POINT want = c.caught ? c.target : beside;
    EXPECT_NEAR(end.x, want.x, 1);
    EXPECT_NEAR(end.y, want.y, 1);
    Menu(769);  // Undo: the next line is the only one
  }
}

// A line ended just outside an ellipse lands on its outline; one ended
// further out than a character's width stays where it was let go.
TEST_F(ObjectSnapProgram, AnEllipseCatchesOnlyCloseToItsOutline) {
  Tool(kEllipseTool);
  POINT a = At(-200, 60), b = At(-80, 140);
  Drag(a, b);
  SkRect box{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjEllipse && d->sketch->items[i].rec) GetObjBounds(d->sketch, i, &box);
  });
  ASSERT_LT(box.left, box.right);
  POINT rightmost = DevicePoint(box.right, (box.top + box.bottom) / 2);
  SetSnap(true);
  struct Case {
    int dx;
    bool caught;
  } cases[] = {{2, true}, {20, false}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    Tool(kLineTool);
    POINT beside{rightmost.x + c.dx, rightmost.y};
    Drag(At(100 + 30 * k, 170), beside);
    ++k;
    POINT end = LastLineEnd();
    POINT want = c.caught ? rightmost : beside;
    EXPECT_NEAR(end.x, want.x, 1);
    EXPECT_NEAR(end.y, want.y, 1);
    Menu(769);  // Undo: the next line is the only one
  }
}

}  // namespace
