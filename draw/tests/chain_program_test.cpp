// The chain tool in the drawing program, dragged with the mouse at 100 %
// and 200 %: the number of bonds is the drag's length in zig-zag steps
// (of the standard bond length, or from an atom of that atom's bonds),
// rounded half up, and a chain started on a ring atom grows from it.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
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
  // Every atom of the drawing: where it shows, in device pixels, and how
  // many bonds it has.
  struct AtomAt {
    POINT p;
    int32_t bonds;
    SkPoint units;
  };
  std::vector<AtomAt> Atoms() {
    std::vector<AtomAt> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
        if (d->sketch->items[g].flags & kItemDeleted) continue;
        Sketch* c = GetObjChildSketch(d->sketch, g);
        for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i) {
          if (c->items[i].type != kObjAtom || !c->items[i].rec || (c->items[i].flags & kItemDeleted)) continue;
          const SkAtom* a = SkRec<SkAtom>(c, i);
          SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
          out.push_back(AtomAt{POINT{p.x, p.y}, GetObjNumLinks(c, i), SkPoint{a->xInt, a->yInt}});
        }
      }
    });
    return out;
  }
  // The atom shown nearest to the point.
  AtomAt Nearest(POINT p) {
    AtomAt best{p, -1, SkPoint{0, 0}};
    double far = 1e9;
    for (const AtomAt& a : Atoms()) {
      double d = std::hypot(double(a.p.x - p.x), double(a.p.y - p.y));
      if (d < far) {
        far = d;
        best = a;
      }
    }
    return best;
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

// Ctrl and Shift held with the mouse near an atom: the chain's last atom
// lands on it, closing a ring; the same drag without them, two bonds
// reaching only 2 of the 2.45 zig-zag steps to the atom, leaves the chain
// apart from it.
TEST_F(ChainProgram, CtrlShiftClosesTheChainOntoAnAtomNearTheMouse) {
  for (int32_t zoom : {kZoom100, kZoom200}) {
    for (bool close : {false, true}) {
      SCOPED_TRACE(::testing::Message() << zoom << (close ? " Ctrl+Shift" : " no keys"));
      ClearWindow();
      Menu(zoom);
      Tool(kChainTool);
      double step = Step();
      // A zig-zag of three bonds to the right; its first atom is the target.
      POINT a = At(0, 40);
      Drag(a, POINT{a.x + static_cast<int>(std::lround(2.6 * step)), a.y});
      std::vector<AtomAt> chain = Atoms();
      ASSERT_EQ(chain.size(), 4u);
      POINT target = chain[0].p;
      for (const AtomAt& x : chain)
        if (x.p.x < target.x) target = x.p;
      Count before = Counts();
      // From empty space 2.45 steps left of it, drawn towards it.
      POINT s{target.x - static_cast<int>(std::lround(2.45 * step)), target.y};
      HWND w = window_->window;
      POINT towards{s.x + (target.x - s.x) * 9 / 10, s.y};
      VokaAgentAdvanceClock(2000);
      VokaAgentMouseDown(w, s.x, s.y, VOKA_BUTTON_LEFT);
      for (int k = 1; k <= 4; ++k) VokaAgentMouseMove(w, s.x + (towards.x - s.x) * k / 4, s.y);
      if (close) {
        VokaAgentKey(VK_CONTROL, true);
        VokaAgentKey(VK_SHIFT, true);
      }
      POINT near{target.x - 3, target.y - 3};
      for (POINT p : {POINT{target.x - 4, target.y - 4}, near, near}) VokaAgentMouseMove(w, p.x, p.y);
      VokaAgentMouseUp(w, near.x, near.y, VOKA_BUTTON_LEFT);
      Pump();
      if (close) {
        VokaAgentKey(VK_SHIFT, false);
        VokaAgentKey(VK_CONTROL, false);
        Pump();
      }
      Count after = Counts();
      EXPECT_EQ(after.bonds - before.bonds, 2);
      if (close) {
        EXPECT_EQ(after.atoms - before.atoms, 2) << "a new start atom and one more; the last is the target";
        EXPECT_EQ(after.groups, before.groups) << "one molecule";
        AtomAt t = Nearest(target);
        EXPECT_EQ(t.bonds, 2) << "the target is joined to the new chain";
        // The mouse was moved onto the atom, not left beside it: both new
        // bonds have the same length.
        AtomAt first = Nearest(s), middle = Nearest(POINT{(s.x + target.x) / 2, (s.y + target.y) / 2 - 4});
        double l1 = std::hypot(double(middle.units.x - first.units.x), double(middle.units.y - first.units.y));
        double l2 = std::hypot(double(t.units.x - middle.units.x), double(t.units.y - middle.units.y));
        EXPECT_NEAR(l1, l2, 3.0);
      } else {
        EXPECT_EQ(after.atoms - before.atoms, 3) << "without the keys the chain ends on a new atom";
        EXPECT_EQ(Nearest(target).bonds, 1);
      }
    }
  }
}

// The mouse crossing the chain's axis steeply, well away from it, flips
// the zig-zag: the first bond goes to the other side of the axis than
// after a straight drag to the same point.
TEST_F(ChainProgram, CrossingTheAxisFlipsTheZigZag) {
  for (int32_t zoom : {kZoom100, kZoom200}) {
    SCOPED_TRACE(zoom);
    auto firstBondSide = [&](bool cross) {
      ClearWindow();
      Menu(zoom);
      Tool(kChainTool);
      double step = Step();
      POINT s = At(-120, 0);
      int across = 30;  // device pixels: more than 71 units at either zoom
      POINT end{s.x + static_cast<int>(std::lround(3 * step)), s.y + across};
      HWND w = window_->window;
      VokaAgentAdvanceClock(2000);
      VokaAgentMouseDown(w, s.x, s.y, VOKA_BUTTON_LEFT);
      if (cross) {
        // Out along the axis, then above it and straight down across it.
        for (int k = 1; k <= 4; ++k) VokaAgentMouseMove(w, s.x + (end.x - s.x) * k / 4, s.y);
        VokaAgentMouseMove(w, end.x, s.y - across);
        VokaAgentMouseMove(w, end.x, end.y);
      } else {
        for (int k = 1; k <= 6; ++k) VokaAgentMouseMove(w, s.x + (end.x - s.x) * k / 6, s.y + (end.y - s.y) * k / 6);
      }
      VokaAgentMouseUp(w, end.x, end.y, VOKA_BUTTON_LEFT);
      Pump();
      std::vector<AtomAt> atoms = Atoms();
      EXPECT_EQ(atoms.size(), 4u);
      // The atom next to the start, seen from the start-to-end line.
      AtomAt a0 = Nearest(s);
      POINT a1{};
      double best = 1e9;
      for (const AtomAt& a : atoms) {
        double d = std::hypot(double(a.p.x - a0.p.x), double(a.p.y - a0.p.y));
        if (d > 1 && d < best) {
          best = d;
          a1 = a.p;
        }
      }
      double cross_z = double(end.x - a0.p.x) * (a1.y - a0.p.y) - double(end.y - a0.p.y) * (a1.x - a0.p.x);
      return cross_z > 0 ? 1 : -1;
    };
    int straight = firstBondSide(false);
    int crossed = firstBondSide(true);
    EXPECT_EQ(crossed, -straight);
  }
}

}  // namespace
