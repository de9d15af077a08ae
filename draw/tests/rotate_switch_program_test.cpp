// The rotate tools' 3D switch and 3D > Measure in the drawing program:
// choosing 3D Rotate while 2D Rotate is in use deselects everything and
// turns the window's 3D-rotate flag on; Measure flips its check mark.
#include "core/menus/menu_table.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/view/display_units.h"
#include "sketch/view/window_stack.h"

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

}  // namespace

namespace {

// The 2D rotate tool's marker dragged with the mouse to an empty spot: the
// centre follows it, and nothing of the drawing moves or turns.
TEST_F(RotateSwitchProgram, TheRotationCentreMarkerIsDraggedToWhereTheMouseLetsGo) {
  Tool(kSelectTool);
  Menu(776);  // Select All
  Tool(kRotate2D);
  ASSERT_TRUE(IsRotationCentreShownForTest());
  auto ringPoints = [this] { return RingAtoms(); };
  const std::vector<POINT> before = ringPoints();
  POINT marker{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    BeginSketchDrawing();
    SkPoint p = VirtualToDevicePoint(*GetRotationCentre());
    EndSketchDrawing();
    marker = {p.x, p.y};
  });
  const POINT target = At(-150, -100);
  Drag(marker, target);
  SkPoint centre{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    BeginSketchDrawing();
    centre = VirtualToDevicePoint(*GetRotationCentre());
    EndSketchDrawing();
  });
  EXPECT_NEAR(centre.x, target.x, 1);
  EXPECT_NEAR(centre.y, target.y, 1);
  EXPECT_TRUE(IsRotationCentreShownForTest());
  const std::vector<POINT> after = ringPoints();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].x, before[i].x);
    EXPECT_EQ(after[i].y, before[i].y);
  }
}

}  // namespace
