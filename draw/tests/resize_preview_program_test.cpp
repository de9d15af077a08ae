// What the user sees while resizing one hollow rectangle by its corner:
// the rectangle's outline at the new size, not a filled box (the scale
// shown beside the corner is painted off the screen first, which once
// left the window's brush solid for the next outline).
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003;

class ResizePreviewProgram : public EmptyCanvasProgramTest {};

TEST_F(ResizePreviewProgram, AHollowRectangleShowsOnlyItsOutlineWhileResized) {
  Tool(kRectangleTool);
  POINT a = At(-90, -50), b = At(30, 10);
  Drag(a, b);
  Tool(kSelectTool);
  Click(POINT{b.x, (a.y + b.y) / 2});  // its right edge
  SkRect box{};
  WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBoundingBox(d->sketch, 0, &box); });
  POINT corner{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    SkPoint p = VirtualToDevicePoint(SkPoint{box.right, box.bottom});
    corner = POINT{p.x, p.y};
  });
  HWND w = window_->window;
  POINT to{corner.x + 60, corner.y + 30};
  int32_t inside = -1, grown = -1;
  VokaAgentAdvanceClock(2000);
  VokaAgentMouseDown(w, corner.x, corner.y, VOKA_BUTTON_LEFT);
  for (int k = 1; k <= 4; ++k) VokaAgentMouseMove(w, corner.x + (to.x - corner.x) * k / 4, corner.y + (to.y - corner.y) * k / 4);
  VokaAgentAddStep(
      [&, w, to] {
        // Inside the old box and in the strip the box grew by, away from
        // every edge: nothing is drawn there.
        inside = InkIn(w, RECT{a.x + 6, a.y + 6, b.x - 6, b.y - 6});
        grown = InkIn(w, RECT{b.x + 6, a.y + 6, b.x + 40, b.y - 6});
        VokaAgentMouseUp(w, to.x, to.y, VOKA_BUTTON_LEFT);
      },
      "look while the corner is dragged, then release");
  Pump();
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(inside, 0) << "the old box is filled";
  EXPECT_EQ(grown, 0) << "the new box is filled";
}

}  // namespace
