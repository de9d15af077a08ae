// The rulers' marks while the user drags: drawing a rectangle and moving a
// selection show both corners of the box on each ruler, so that it can be
// lined up against the ruler's ticks; a line shows its moving end only.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>

namespace {

constexpr int32_t kShowRuler = 1028;
constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kLineTool = 1005;

class RulerMarksProgram : public EmptyCanvasProgramTest {
 protected:
  void SetUp() override {
    EmptyCanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    Menu(kShowRuler);
  }
  // The marks as they stand half way through a drag from one point to the
  // other; the drag then goes on to its end.
  RulerState MarksHalfWay(POINT from, POINT to) {
    HWND w = window_->window;
    POINT half{(from.x + to.x) / 2, (from.y + to.y) / 2};
    RulerState seen{};
    VokaAgentAdvanceClock(2000);
    VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT);
    for (int k = 1; k <= 3; ++k) VokaAgentMouseMove(w, from.x + (half.x - from.x) * k / 3, from.y + (half.y - from.y) * k / 3);
    VokaAgentAddStep(
        [&, w, to] {
          WithSketchWindow(window_, [&](SketchWindowData* d) { seen = d->ruler; });
          VokaAgentMouseMove(w, to.x, to.y);
          VokaAgentMouseUp(w, to.x, to.y, VOKA_BUTTON_LEFT);
        },
        "read the marks half way, then release");
    Pump();
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    return seen;
  }
  SkRect FirstItemBox() {
    SkRect r{};
    WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBoundingBox(d->sketch, 0, &r); });
    return r;
  }
  POINT DeviceOf(int32_t x, int32_t y) {
    POINT out{};
    WithSketchWindow(window_, [&](SketchWindowData*) {
      SkPoint p = VirtualToDevicePoint(SkPoint{x, y});
      out = POINT{p.x, p.y};
    });
    return out;
  }
};

// A rectangle drawn from its top-left corner: one mark stays at that
// corner while the other follows the bottom-right corner under the pointer.
TEST_F(RulerMarksProgram, ARectangleBeingDrawnMarksBothItsCorners) {
  Tool(kRectangleTool);
  POINT from = At(-80, -50), to = At(40, 30);
  POINT half{(from.x + to.x) / 2, (from.y + to.y) / 2};
  RulerState r = MarksHalfWay(from, to);
  ASSERT_TRUE(r.mark1Shown && r.mark2Shown);
  EXPECT_NEAR(r.mark1X, from.x, 1);
  EXPECT_NEAR(r.mark1Y, from.y, 1);
  EXPECT_NEAR(r.mark2X, half.x, 1);
  EXPECT_NEAR(r.mark2Y, half.y, 1);
}

// A straight line is drawn from a fixed start: the rulers follow its
// moving end, as they follow the pointer.
TEST_F(RulerMarksProgram, ALineBeingDrawnMarksItsMovingEnd) {
  Tool(kLineTool);
  POINT from = At(-80, -50), to = At(40, 30);
  POINT half{(from.x + to.x) / 2, (from.y + to.y) / 2};
  RulerState r = MarksHalfWay(from, to);
  ASSERT_TRUE(r.mark1Shown);
  EXPECT_FALSE(r.mark2Shown);
  EXPECT_NEAR(r.mark1X, half.x, 1);
  EXPECT_NEAR(r.mark1Y, half.y, 1);
}

// A selected rectangle moved by its top edge: the marks stand at the
// corners of its box as it moves, not at the pointer that holds the edge.
TEST_F(RulerMarksProgram, AMovedSelectionMarksItsBoxNotThePointer) {
  Tool(kRectangleTool);
  POINT a = At(-80, -50), b = At(40, 30);
  Drag(a, b);
  Tool(kSelectTool);
  POINT grip{a.x + (b.x - a.x) / 4, a.y};  // on the top edge, clear of its handles
  Click(grip);
  SkRect box = FirstItemBox();
  POINT to{grip.x + 60, grip.y + 40};
  RulerState r = MarksHalfWay(grip, to);
  ASSERT_TRUE(r.mark1Shown && r.mark2Shown);
  POINT topLeft = DeviceOf(box.left, box.top), bottomRight = DeviceOf(box.right, box.bottom);
  EXPECT_NEAR(r.mark1X, topLeft.x + 30, 1);
  EXPECT_NEAR(r.mark1Y, topLeft.y + 20, 1);
  EXPECT_NEAR(r.mark2X, bottomRight.x + 30, 1);
  EXPECT_NEAR(r.mark2Y, bottomRight.y + 20, 1);
  SkRect moved = FirstItemBox();
  EXPECT_NEAR(DeviceOf(moved.left, moved.top).x, topLeft.x + 60, 1) << "the box followed the pointer";
}

}  // namespace
