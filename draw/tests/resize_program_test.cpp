// Resizing the selected ring by a corner handle in the drawing program:
// the box keeps its aspect ratio, and since every molecule is selected the
// drawing settings are offered the same scale; Yes scales them.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "platform/test_agent.h"
#include "sketch/view/window_stack.h"

#include <string>

namespace {

constexpr int32_t kSelectTool = 1000;

class ResizeProgram : public CanvasProgramTest {
 protected:
  SkRect RingBox() {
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
  int32_t InkIn(RECT r) { return ::InkIn(window_->window, r); }
  // Drags from the handle to the point and counts the ink beside the
  // mouse (right of it, around its height) half way and after the release;
  // the settings question a uniform scale brings is answered Yes (a No
  // is remembered for the next question, past this program).
  void DragLookingBeside(POINT from, POINT to, bool asks, int32_t* midInk, int32_t* afterInk) {
    HWND w = window_->window;
    POINT half{(from.x + to.x) / 2, (from.y + to.y) / 2};
    RECT beside{half.x + 4, half.y - 30, half.x + 110, half.y + 30};
    VokaAgentAdvanceClock(2000);
    VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT);
    for (int k = 1; k <= 3; ++k) VokaAgentMouseMove(w, from.x + (half.x - from.x) * k / 3, from.y + (half.y - from.y) * k / 3);
    VokaAgentAddStep(
        [&, w, to, asks] {
          *midInk = InkIn(beside);
          if (asks) VokaAgentWhenWindow("#32770", nullptr, [](HWND d) { SendMessageA(d, WM_COMMAND, IDYES, 0); });
          VokaAgentMouseMove(w, to.x, to.y);
          VokaAgentMouseUp(w, to.x, to.y, VOKA_BUTTON_LEFT);
        },
        "look half way, then release");
    Pump();
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    RECT after{to.x + 4, to.y - 30, to.x + 110, to.y + 30};
    *afterInk = InkIn(after);
  }
};

TEST_F(ResizeProgram, ACornerDragKeepsTheAspectAndOffersTheSettings) {
  Tool(kSelectTool);
  Menu(776);
  SkRect before = RingBox();
  double bond = GetDrawProgramSettings()->chem.stdBondLength.value;
  POINT corner{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    SkPoint p = VirtualToDevicePoint(SkPoint{before.right, before.bottom});
    corner = POINT{p.x, p.y};
  });
  std::string asked;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    char t[100] = {};
    GetWindowTextA(d, t, sizeof t);
    asked = t;
    SendMessageA(d, WM_COMMAND, IDYES, 0);
  });
  Drag(corner, POINT{corner.x + 60, corner.y + 25});
  SkRect after = RingBox();
  double w0 = before.right - before.left, h0 = before.bottom - before.top;
  double w1 = after.right - after.left, h1 = after.bottom - after.top;
  EXPECT_GT(w1, w0 * 1.1) << "grown";
  EXPECT_NEAR(w1 / h1, w0 / h0, 0.05) << "aspect kept";
  EXPECT_NE(asked.find("Change Settings"), std::string::npos) << asked;
  // The factor of the dragged box (the bounding box has margins besides).
  EXPECT_NEAR(GetDrawProgramSettings()->chem.stdBondLength.value / bond, w1 / w0, 0.05);
}

// While a corner drag keeps the aspect ratio the scale is shown beside the
// dragged corner, and gone at the release; an edge drag never shows it.
TEST_F(ResizeProgram, TheScaleShowsBesideACornerButNotAnEdge) {
  Tool(kSelectTool);
  Menu(776);
  SkRect box = RingBox();
  POINT corner = DeviceOf(box.right, box.bottom);
  int32_t mid = -1, after = -1;
  DragLookingBeside(corner, POINT{corner.x + 40, corner.y + 20}, true, &mid, &after);
  EXPECT_GT(mid, 0) << "no scale beside the dragged corner";
  EXPECT_EQ(after, 0) << "the scale stayed after the release";

  Menu(776);
  box = RingBox();
  POINT edge = DeviceOf(box.right, (box.top + box.bottom) / 2);
  DragLookingBeside(edge, POINT{edge.x + 40, edge.y}, false, &mid, &after);
  EXPECT_EQ(mid, 0) << "an edge drag showed a scale";
  SkRect stretched = RingBox();
  EXPECT_GT(stretched.right - stretched.left, box.right - box.left) << "the edge drag did not widen the ring";
}

}  // namespace
