// A text dragged with the Select tool moves as its picture: the screen
// after the drag is what a full repaint shows, and no picture is kept.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

constexpr int32_t kTextTool = 1010, kSelectTool = 1000;

class DragImageProgram : public CanvasProgramTest {
 protected:
  int32_t InkIn(RECT r) { return ::InkIn(window_->window, r); }
  // The device rectangle of the only text, whether it holds a drag
  // picture, and where it lives.
  RECT TextRect(bool* holdsImage, Sketch** sketch = nullptr, int32_t* item = nullptr) {
    RECT r{0, 0, 0, 0};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (d->sketch->items[i].type != kObjText || !d->sketch->items[i].rec ||
            (d->sketch->items[i].flags & kItemDeleted))
          continue;
        SkRect b;
        GetObjBounds(d->sketch, i, &b);
        SkPoint a = VirtualToDevicePoint(SkPoint{b.left, b.top});
        SkPoint z = VirtualToDevicePoint(SkPoint{b.right, b.bottom});
        r = RECT{a.x, a.y, z.x, z.y};
        *holdsImage = SkHeader(d->sketch, i)->savedScreen != 0;
        if (sketch) *sketch = d->sketch;
        if (item) *item = i;
      }
    });
    return r;
  }
};

TEST_F(DragImageProgram, ADraggedTextLeavesNoTraceAndNoPicture) {
  ClearWindow();
  POINT at = At(-150, -60);
  Tool(kTextTool);
  Click(at);
  VokaAgentTypeText("Moved");
  Pump();
  Tool(kSelectTool);
  bool image = true;
  RECT before = TextRect(&image);
  ASSERT_GT(before.right, before.left);
  POINT grab{(before.left + before.right) / 2, (before.top + before.bottom) / 2};
  Click(grab);
  ASSERT_GT(InkIn(before), 0);
  Sketch* s = nullptr;
  int32_t item = -1;
  TextRect(&image, &s, &item);
  // Half way the text has left its place and moves as its picture.
  HWND w = window_->window;
  POINT to{grab.x + 120, grab.y + 40};
  bool midImage = false;
  int32_t midInk = -1;
  VokaAgentAdvanceClock(2000);
  VokaAgentMouseDown(w, grab.x, grab.y, VOKA_BUTTON_LEFT);
  for (int k = 1; k <= 6; ++k) VokaAgentMouseMove(w, grab.x + 20 * k, grab.y + 40 * k / 6);
  VokaAgentAddStep(
      [&] {
        midImage = SkHeader(s, item)->savedScreen != 0;
        midInk = InkIn(before);
        VokaAgentMouseUp(w, to.x, to.y, VOKA_BUTTON_LEFT);
      },
      "look half way, then release");
  Pump();
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_TRUE(midImage) << "the text was dragged without its picture";
  EXPECT_EQ(midInk, 0) << "the text stayed at its place during the drag";
  RECT after = TextRect(&image);
  EXPECT_FALSE(image) << "the drag kept the text's picture";
  EXPECT_NEAR(after.left - before.left, 120, 2);
  EXPECT_NEAR(after.top - before.top, 40, 2);
  std::vector<COLORREF> shown = ClientPixels(window_->window);
  InvalidateRect(window_->window, nullptr, TRUE);
  UpdateWindow(window_->window);
  EXPECT_EQ(shown, ClientPixels(window_->window)) << "the drag left marks that a repaint does not show";
}

}  // namespace
