// The arrow tools in the drawing program: a click without a drag makes a
// horizontal arrow of the default length pointing right; clicks on the
// arrow's shaft cycle its heads finish, both, start.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/sketch.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/window_stack.h"


namespace {

constexpr int32_t kFirstArrowTool = 1300;

class ArrowToolProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    GetDrawProgramSettings()->general.resetMode = 0;
    ClearWindow();
  }
  // The one line of the window: its ends and its head position.
  bool Arrow(SkRect* ends, int32_t* position) {
    bool found = false;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec && !(d->sketch->items[i].flags & kItemDeleted)) {
          GetObjBounds(d->sketch, i, ends);
          *position = GetObjArrowDir(d->sketch, i);
          found = true;
        }
    });
    return found;
  }
};

TEST_F(ArrowToolProgram, AClickMakesADefaultArrowAndClicksOnItCycleItsHeads) {
  Tool(kFirstArrowTool);
  Click(At(-150, 40));
  SkRect ends{};
  int32_t position = 0;
  ASSERT_TRUE(Arrow(&ends, &position));
  EXPECT_EQ(ends.top, ends.bottom) << "horizontal";
  EXPECT_GT(ends.right, ends.left) << "pointing right";
  EXPECT_NEAR(ends.right - ends.left, GetDefaultArrowLength(), 2);
  ASSERT_EQ(position, 1) << "a head at the finish";
  // On the middle of the shaft, in device pixels.
  SkPoint mid = SkPoint{(ends.left + ends.right) / 2, ends.top};
  POINT at{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    SkPoint p = VirtualToDevicePoint(mid);
    at = POINT{p.x, p.y};
  });
  const int32_t cycle[] = {3, 2, 1};
  for (int32_t want : cycle) {
    Click(at);
    ASSERT_TRUE(Arrow(&ends, &position));
    EXPECT_EQ(position, want);
  }
}

}  // namespace
