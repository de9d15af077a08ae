// Resizing the selected ring by a corner handle in the drawing program:
// the box keeps its aspect ratio, and since every molecule is selected the
// drawing settings are offered the same scale; Yes scales them.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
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

}  // namespace
