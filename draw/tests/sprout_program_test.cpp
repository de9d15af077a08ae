// Where a new bond goes when the Single Bond tool clicks: from an empty
// spot up and to the right, and from a chain end on alternate sides, so
// that repeated clicks on the last atom draw a zigzag.
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kSingleBondTool = 1014;
constexpr int32_t kZoom200 = 6918;

class SproutProgram : public CanvasProgramTest {
 protected:
  // The atoms of the first molecule in item order, in device pixels.
  std::vector<POINT> Atoms() { return RingAtoms(); }
  static double Degrees(POINT a, POINT b) {
    return std::atan2(static_cast<double>(a.y - b.y), static_cast<double>(b.x - a.x)) * 180.0 / M_PI;
  }
  static long Cross(POINT a, POINT b, POINT c) {
    return static_cast<long>(b.x - a.x) * (c.y - b.y) - static_cast<long>(b.y - a.y) * (c.x - b.x);
  }
};

TEST_F(SproutProgram, ABondFromAnEmptySpotRisesAtThirtyDegreesAndAChainZigzags) {
  ClearWindow();
  // Zoomed in and scrolled: the directions are the model's, whatever the
  // view.
  Menu(kZoom200);
  SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageA(window_->window, WM_HSCROLL, SB_LINEDOWN, 0);
  Pump();
  Tool(kSingleBondTool);
  Click(At(-60, 40));
  std::vector<POINT> atoms = Atoms();
  ASSERT_EQ(atoms.size(), 2u);
  EXPECT_NEAR(Degrees(atoms[0], atoms[1]), 30.0, 2.0);
  // Each click on the last atom adds the next bond of the chain.
  for (size_t n = 3; n <= 5; ++n) {
    Click(atoms.back());
    atoms = Atoms();
    ASSERT_EQ(atoms.size(), n);
  }
  for (size_t k = 2; k < atoms.size(); ++k) {
    POINT a = atoms[k - 2], b = atoms[k - 1], c = atoms[k];
    double turn = std::fabs(std::remainder(Degrees(b, c) - Degrees(a, b), 360.0));
    EXPECT_NEAR(turn, 60.0, 2.0) << "a bond angle of 120 degrees at atom " << k - 1;
    if (k >= 3) {
      EXPECT_LT(Cross(atoms[k - 3], a, b) * Cross(a, b, c), 0) << "the turns alternate at atom " << k - 1;
    }
  }
}

}  // namespace
