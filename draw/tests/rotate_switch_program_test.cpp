// The rotate tools' 3D switch and 3D > Measure in the drawing program:
// choosing 3D Rotate while 2D Rotate is in use deselects everything and
// turns the window's 3D-rotate flag on; Measure flips its check mark; a
// 3D drag turns the ring and is one undo step.
#include "core/menus/menu_table.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/rotate_tools.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr int32_t kRotate2D = 1001, kRotate3D = 1129, kSelectTool = 1000, kMeasure = 5639;

class RotateSwitchProgram : public CanvasProgramTest {
 protected:
  bool AnySelected() {
    bool any = false;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) any |= (d->sketch->items[i].flags & kItemSelected) != 0;
    });
    return any;
  }
  bool Rotate3D() {
    bool on = false;
    WithSketchWindow(window_, [&](SketchWindowData*) { on = Is3DRotateMode() != 0; });
    return on;
  }
};

TEST_F(RotateSwitchProgram, ThreeDRotateFromTwoDRotateDeselectsAndSwitches) {
  Tool(kRotate2D);
  Menu(776);
  ASSERT_TRUE(AnySelected());
  ASSERT_FALSE(Rotate3D());
  Tool(kRotate3D);
  WithSketchWindow(window_, [&](SketchWindowData* d) { EXPECT_EQ(d->toolId, kRotate2D); });
  EXPECT_TRUE(Rotate3D());
  EXPECT_FALSE(AnySelected());
  Tool(kRotate2D);
  EXPECT_FALSE(Rotate3D());
  Tool(kSelectTool);
}

TEST_F(RotateSwitchProgram, MeasureFlipsItsCheckMark) {
  bool before = QELIsMenuItemChecked(kMeasure) != 0;
  Menu(kMeasure);
  EXPECT_NE(QELIsMenuItemChecked(kMeasure) != 0, before);
  Menu(kMeasure);
  EXPECT_EQ(QELIsMenuItemChecked(kMeasure) != 0, before);
}


// A horizontal drag from the selected ring with 3D Rotate turns it about the
// vertical axis: its atoms draw together across the screen while their
// heights stay; Edit > Undo takes the whole drag back at once.
TEST_F(RotateSwitchProgram, AHorizontalThreeDDragTurnsTheRingAndUndoesAtOnce) {
  Tool(kRotate3D);
  Menu(776);
  std::vector<POINT> before = RingAtoms();
  ASSERT_EQ(before.size(), 6u);
  auto span = [](const std::vector<POINT>& pts, bool x) {
    LONG lo = INT_MAX, hi = INT_MIN;
    for (POINT p : pts) {
      lo = std::min(lo, x ? p.x : p.y);
      hi = std::max(hi, x ? p.x : p.y);
    }
    return hi - lo;
  };
  // From a selected atom (a press on empty space would draw a marquee).
  POINT from = before[0];
  Drag(from, POINT{from.x + 16 * 6, from.y});
  std::vector<POINT> after = RingAtoms();
  EXPECT_LT(span(after, true), span(before, true) * 9 / 10) << "turned about the vertical axis";
  EXPECT_NEAR(span(after, false), span(before, false), 2) << "heights kept";
  Menu(769);  // Edit > Undo
  std::vector<POINT> undone = RingAtoms();
  for (size_t k = 0; k < before.size(); ++k) {
    EXPECT_NEAR(undone[k].x, before[k].x, 1) << k;
    EXPECT_NEAR(undone[k].y, before[k].y, 1) << k;
  }
}

}  // namespace
