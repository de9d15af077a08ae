// Options > Apply Settings restyles the drawing; the grid the user turned
// on in the window stays on, and its length follows the standard bond
// length of the settings.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/view/window_data_access.h"

namespace {

constexpr int32_t kShowGrid = 1027, kApplySettings = 1038;

class ApplySettingsGrid : public CanvasProgramTest {};

TEST_F(ApplySettingsGrid, TheWindowsGridStaysOn) {
  ASSERT_EQ(GetDrawProgramSettings()->rulers.grid.gridShown, 0);
  Menu(kShowGrid);
  int32_t shown = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) { shown = d->grid.gridShown; });
  ASSERT_NE(shown, 0);
  GetDrawProgramSettings()->chem.stdBondLength.value = 283.4646;  // 1 cm
  Menu(kApplySettings);
  double length = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    shown = d->grid.gridShown;
    length = d->grid.gridLength / 65536.0;
  });
  EXPECT_NE(shown, 0);
  EXPECT_NEAR(length, 283.46, 0.5);
}

}  // namespace
