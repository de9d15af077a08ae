// The Object menu's Scale > Fit Screen and Rotate > Bond to Vertical in
// the drawing program: the drawing grows to fill the window, all of it
// selected; the molecule turns so that the clicked bond stands upright.
#include "draw/tests/canvas_program.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kFitScreen = 26114, kBondToVertical = 25858;

class ObjectScaleRotateProgram : public CanvasProgramTest {
 protected:
  RECT RingExtent() {
    std::vector<POINT> ring = RingAtoms();
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (POINT p : ring) r = RECT{std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y)};
    return r;
  }
};

TEST_F(ObjectScaleRotateProgram, FitScreenFillsTheWindowWithEverythingSelected) {
  RECT before = RingExtent();
  Menu(kFitScreen);
  RECT after = RingExtent();
  RECT c;
  GetClientRect(window_->window, &c);
  EXPECT_GT(after.bottom - after.top, 2 * (before.bottom - before.top)) << "grown";
  EXPECT_GE(after.top, 0);
  EXPECT_LE(after.bottom, c.bottom);
  EXPECT_GE(after.left, 0);
  EXPECT_LE(after.right, c.right);
  WithSketchWindow(window_, [](SketchWindowData* d) { EXPECT_TRUE(d->sketch->items[0].flags & kItemSelected); });
}

TEST_F(ObjectScaleRotateProgram, BondToVerticalTurnsTheClickedBondUpright) {
  Tool(kSelectTool);
  std::vector<POINT> ring = RingAtoms();
  // The bond between the first two ring atoms, picked by its middle.
  Click(POINT{(ring[0].x + ring[1].x) / 2, (ring[0].y + ring[1].y) / 2});
  Menu(kBondToVertical);
  std::vector<POINT> turned = RingAtoms();
  EXPECT_NEAR(turned[0].x, turned[1].x, 1) << "upright";
  EXPECT_NEAR(std::hypot(double(turned[0].x - turned[1].x), double(turned[0].y - turned[1].y)),
              std::hypot(double(ring[0].x - ring[1].x), double(ring[0].y - ring[1].y)), 2)
      << "as long as before";
}

}  // namespace
