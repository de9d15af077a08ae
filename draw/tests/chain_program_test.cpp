// The chain tool in the drawing program, dragged with the mouse at 100 %
// and 200 %: the number of bonds is the drag's length in zig-zag steps
// (of the standard bond length, or from an atom of that atom's bonds),
// rounded half up, and a chain started on a ring atom grows from it.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kChainTool = 1106, kZoom100 = 6913, kZoom200 = 6918;

class ChainProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    GetDrawProgramSettings()->general.resetMode = 0;
  }
  struct Count {
    int32_t groups = 0, atoms = 0, bonds = 0;
  };
  Count Counts() {
    Count n;
    n.atoms = ForEachInMolecules(window_, kObjAtom, [](Sketch*, int32_t) {});
    n.bonds = ForEachInMolecules(window_, kObjBond, [](Sketch*, int32_t) {});
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) n.groups += GetObjChildSketch(d->sketch, i) ? 1 : 0;
    });
    return n;
  }
  // One zig-zag step along the axis, in device pixels.
  double Step() {
    double step = 0;
    WithSketchWindow(window_, [&](SketchWindowData*) {
      int32_t length = static_cast<int32_t>(std::cos(M_PI / 6) * GetStdBondLength() * 100);
      SkPoint a = VirtualToDevicePoint(SkPoint{0, 0}), b = VirtualToDevicePoint(SkPoint{length, 0});
      step = (b.x - a.x) / 100.0;
    });
    return step;
  }
};

TEST_F(ChainProgram, TheBondsAreTheDragInStepsAndARingAtomStartsIt) {
  // From a ring atom of benzene: the chain joins the ring.
  std::vector<POINT> ring = RingAtoms();
  ASSERT_EQ(ring.size(), 6u);
  Count before = Counts();
  Tool(kChainTool);
  // From an atom the chain takes the atom's bond length.
  double step = std::cos(M_PI / 6) * std::hypot(double(ring[1].x - ring[0].x), double(ring[1].y - ring[0].y));
  // Outwards, away from the ring's centre.
  double cx = 0, cy = 0;
  for (POINT p : ring) {
    cx += p.x / 6.0;
    cy += p.y / 6.0;
  }
  double dx = ring[0].x - cx, dy = ring[0].y - cy, len = std::hypot(dx, dy);
  Drag(ring[0], POINT{ring[0].x + static_cast<int>(std::lround(4.2 * step * dx / len)),
                      ring[0].y + static_cast<int>(std::lround(4.2 * step * dy / len))});
  Count after = Counts();
  EXPECT_EQ(after.groups, before.groups) << "one molecule";
  EXPECT_EQ(after.bonds - before.bonds, 4);
  EXPECT_EQ(after.atoms - before.atoms, 4) << "the ring atom is the chain's first";
  // On empty canvas at both zooms: 2.6 steps make three bonds.
  for (int32_t zoom : {kZoom100, kZoom200}) {
    SCOPED_TRACE(zoom);
    ClearWindow();
    Menu(zoom);
    Tool(kChainTool);
    step = Step();
    POINT start = At(-150, 60);
    before = Counts();
    Drag(start, POINT{start.x + static_cast<int>(std::lround(2.6 * step)), start.y});
    after = Counts();
    EXPECT_EQ(after.groups, before.groups + 1);
    EXPECT_EQ(after.bonds - before.bonds, 3);
    EXPECT_EQ(after.atoms - before.atoms, 4);
  }
}

// Shift pressed during the drag keeps the bond count it had then: the
// bonds stretch to the mouse instead of more being added.
TEST_F(ChainProgram, ShiftDuringTheDragKeepsTheCount) {
  ClearWindow();
  Tool(kChainTool);
  double step = Step();
  HWND w = window_->window;
  POINT from = At(-200, 0);
  auto along = [&](double steps) { return POINT{from.x + static_cast<int>(std::lround(steps * step)), from.y}; };
  VokaAgentAdvanceClock(2000);
  VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT);
  for (double k : {0.8, 1.6, 2.3}) VokaAgentMouseMove(w, along(k).x, along(k).y);
  VokaAgentKey(VK_SHIFT, true);
  for (double k : {3.0, 4.0, 5.2}) VokaAgentMouseMove(w, along(k).x, along(k).y);
  VokaAgentMouseUp(w, along(5.2).x, along(5.2).y, VOKA_BUTTON_LEFT);
  Pump();
  VokaAgentKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Counts().bonds, 2) << "Shift at 2.3 steps keeps two bonds";
}

// A click with the chain tool, without a drag, is the single-bond tool's
// click: on a ring atom it adds one bond with a new atom to it.
TEST_F(ChainProgram, AClickOnAnAtomAddsOneBond) {
  // A different ring atom at each zoom: 0, then 3 (new atoms come last).
  for (int32_t zoom : {kZoom100, kZoom200}) {
    SCOPED_TRACE(zoom);
    Menu(zoom);
    std::vector<POINT> ring = RingAtoms();
    ASSERT_GE(ring.size(), 6u);
    Count before = Counts();
    Tool(kChainTool);
    Click(ring[zoom == kZoom100 ? 0 : 3]);
    Count after = Counts();
    EXPECT_EQ(after.groups, before.groups);
    EXPECT_EQ(after.bonds - before.bonds, 1);
    EXPECT_EQ(after.atoms - before.atoms, 1);
  }
}

}  // namespace
