// While a resize or a scaling turn is dragged, the preview shows the
// arrowheads at the size the drag gives them (the program-wide interactive
// scale factor is on and holds the drag's factor); at the release it is
// off again with the factor back at 1.
#include "draw/tests/canvas_program.h"
#include "platform/draw_recorder.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int32_t kSelectTool = 1000, kRotateTool = 1001, kFirstArrowTool = 1300;
constexpr UINT kSelectAll = 776;

struct ArrowState {
  SkRect ends{};
  int32_t headLength = 0, headWidth = 0;
};

struct ScaleState {
  int on = -1;
  double factor = 0;
};

ScaleState InteractiveScale() {
  ScaleState s;
  s.on = GetInteractiveScale(&s.factor);
  return s;
}

class InteractiveScaleProgram : public CanvasProgramTest {
 protected:
  // The ring and, below it, an arrow made by a click of the arrow tool;
  // both selected.
  void SetUp() override {
    CanvasProgramTest::SetUp();
    Tool(kFirstArrowTool);
    Click(At(-60, 120));
    Tool(kSelectTool);
    Menu(kSelectAll);
  }
  ArrowState Arrow() {
    ArrowState a;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec &&
            !(d->sketch->items[i].flags & kItemDeleted)) {
          GetObjBounds(d->sketch, i, &a.ends);
          GetObjArrowSize(d->sketch, i, &a.headLength, &a.headWidth);
        }
    });
    return a;
  }
  // The selection's box: the ring's and the arrow's bounding boxes.
  SkRect SelectionBox() {
    SkRect box{};
    bool first = true;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (!d->sketch->items[i].rec || (d->sketch->items[i].flags & kItemDeleted)) continue;
        SkRect r{};
        GetObjBoundingBox(d->sketch, i, &r);
        r = SkNormalRect(r);
        box = first ? r
                    : SkRect{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                             std::max(box.bottom, r.bottom)};
        first = false;
      }
    });
    return box;
  }
  // Drags to the point, looks there before the release (with the key held
  // when one is given), then releases; a uniform resize asks whether the
  // settings follow, answered Yes (a No would be remembered).
  void DragLooking(POINT from, POINT to, UINT key, const std::function<void()>& look, bool asks = false) {
    HWND w = window_->window;
    VokaAgentAdvanceClock(2000);
    if (key) {
      VokaAgentKey(key, true);
      Pump();
    }
    VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT);
    for (int k = 1; k <= 4; ++k) VokaAgentMouseMove(w, from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4);
    VokaAgentAddStep(
        [&, w, to, asks] {
          look();
          if (asks) VokaAgentWhenWindow("#32770", nullptr, [](HWND d) { SendMessageA(d, WM_COMMAND, IDYES, 0); });
          VokaAgentMouseUp(w, to.x, to.y, VOKA_BUTTON_LEFT);
        },
        "look before the release, then release");
    Pump();
    if (key) {
      VokaAgentKey(key, false);
      Pump();
    }
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  }
};

// The preview of a corner drag to 1.6 times the size: the factor is the
// arrow's, and the previewed head reaches back to where only a head of the
// new size reaches (an unscaled head ends at 1/1.6 of that length).
TEST_F(InteractiveScaleProgram, AResizeDragPreviewsTheArrowheadAtTheNewSize) {
  ArrowState before = Arrow();
  ASSERT_GT(before.ends.right, before.ends.left);
  ASSERT_GT(before.headLength, 0);
  // The ring's corner handle resizes the whole selection's box.
  SkRect ring{};
  WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBoundingBox(d->sketch, 0, &ring); });
  POINT corner = DevicePoint(ring.right, ring.bottom);
  SkRect box = SelectionBox();
  POINT fixed = DevicePoint(box.left, box.top);
  ScaleState mid;
  int32_t midInk = -1;
  ArrowState shown;
  RECT band{};
  // 1.6 times the box, from its top left corner, which stays.
  POINT far = DevicePoint(box.right, box.bottom);
  POINT to{fixed.x + (far.x - fixed.x) * 16 / 10, fixed.y + (far.y - fixed.y) * 16 / 10};
  DragLooking(corner, to, 0, [&] {
    mid = InteractiveScale();
    shown = Arrow();
    // Above the shaft (the dotted box runs below it), 0.75 to 0.95 of the
    // new head's length back from the tip, up to past the new head's edge.
    double f = static_cast<double>(shown.ends.right - shown.ends.left) / (before.ends.right - before.ends.left);
    double l = before.headLength * f, h = before.headWidth * f / 2;
    POINT a = DevicePoint(static_cast<int32_t>(shown.ends.right - 0.95 * l), static_cast<int32_t>(shown.ends.top - h));
    POINT b = DevicePoint(static_cast<int32_t>(shown.ends.right - 0.75 * l), shown.ends.top);
    band = RECT{a.x, a.y - 1, b.x + 1, b.y};
    midInk = InkIn(window_->window, band);
  }, true);
  ArrowState after = Arrow();
  double factor = static_cast<double>(after.ends.right - after.ends.left) / (before.ends.right - before.ends.left);
  ASSERT_NEAR(factor, 1.6, 0.1) << "the drag did not scale the selection";
  EXPECT_EQ(mid.on, 1) << "the interactive scale factor was off during the drag";
  EXPECT_NEAR(mid.factor, factor, 0.02);
  ASSERT_GT(band.bottom, band.top + 1);
  EXPECT_GT(midInk, 0) << "the previewed head was not drawn at the new size";
  ScaleState end = InteractiveScale();
  EXPECT_EQ(end.on, 0) << "left on after the drag";
  EXPECT_EQ(end.factor, 1.0);
  EXPECT_NEAR(after.headLength, before.headLength * factor, 2) << "a kept aspect scales the heads";
}

// The 2D Rotate tool with Ctrl scales by the distances from the centre:
// the factor follows the drag; without Ctrl it stays 1.
TEST_F(InteractiveScaleProgram, AScalingTurnRecordsItsFactorAndAPlainTurnDoesNot) {
  Tool(kRotateTool);
  Menu(kSelectAll);
  SkPoint centre = *GetRotationCentre();
  POINT cd = DevicePoint(centre.x, centre.y);
  // Pressed on the ring atom farthest from the centre, dragged straight
  // out to 1.5 times its distance.
  POINT from{};
  double far = -1;
  for (POINT a : RingAtoms()) {
    double d = std::hypot(a.x - cd.x, a.y - cd.y);
    if (d > far) {
      far = d;
      from = a;
    }
  }
  POINT to{cd.x + (from.x - cd.x) * 3 / 2, cd.y + (from.y - cd.y) * 3 / 2};
  ArrowState before = Arrow();
  ScaleState mid;
  DragLooking(from, to, VK_CONTROL, [&] { mid = InteractiveScale(); });
  ArrowState after = Arrow();
  double factor = static_cast<double>(after.ends.right - after.ends.left) / (before.ends.right - before.ends.left);
  ASSERT_NEAR(factor, 1.5, 0.1) << "Ctrl did not scale";
  EXPECT_EQ(mid.on, 1);
  EXPECT_NEAR(mid.factor, factor, 0.05);
  EXPECT_EQ(InteractiveScale().on, 0);

  // A quarter turn about the centre.
  from = RingAtoms()[0];
  DragLooking(from, POINT{cd.x - (from.y - cd.y), cd.y + (from.x - cd.x)}, 0, [&] { mid = InteractiveScale(); });
  EXPECT_EQ(mid.on, 1);
  EXPECT_EQ(mid.factor, 1.0) << "a plain turn previews its heads scaled";
  ScaleState end = InteractiveScale();
  EXPECT_EQ(end.on, 0);
  EXPECT_EQ(end.factor, 1.0);
}

// While a turn is dragged the selection shows as an outline drawn with
// exclusive-or in each object's own pen: the arrow, coloured red, shows
// red, not in the pen the drag left in the window.
TEST_F(InteractiveScaleProgram, TheTurnsOutlineHasEachObjectsOwnPen) {
  constexpr COLORREF kRed = RGB(220, 0, 0);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec) SkHeader(d->sketch, i)->penColor = kRed;
  });
  Tool(kRotateTool);
  Menu(kSelectAll);
  SkPoint centre = *GetRotationCentre();
  POINT cd = DevicePoint(centre.x, centre.y);
  POINT from = RingAtoms()[0];
  std::vector<VokaDrawRecord> shown;
  VokaDrawRecorderStart(window_->window);
  DragLooking(from, POINT{cd.x - (from.y - cd.y), cd.y + (from.x - cd.x)}, 0, [&] { shown = VokaDrawRecorderTake(); });
  VokaDrawRecorderStop();
  int red = 0, outline = 0;
  for (const VokaDrawRecord& r : shown) {
    if (r.rop2 != R2_XORPEN && r.rop2 != R2_NOTXORPEN) continue;
    ++outline;
    if (!r.pen_none && r.pen_color == kRed) ++red;
  }
  EXPECT_GT(outline, 0);
  EXPECT_GT(red, 0) << "the arrow's outline is not in its own colour";
}

}  // namespace
