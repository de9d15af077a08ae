// The rotate tools' 3D switch and 3D > Measure in the drawing program:
// choosing 3D Rotate while 2D Rotate is in use deselects everything and
// turns the window's 3D-rotate flag on; Measure flips its check mark; a
// 3D drag turns the ring and is one undo step.
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "draw/sketch_windows.h"
#include "draw/tests/canvas_program.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/view/display_units.h"
#include "platform/test_agent.h"
#include "sketch/view/window_stack.h"

#include <vector>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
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
  // Where the rotation centre marker stands, in device pixels.
  POINT MarkerPoint() {
    POINT marker{};
    WithSketchWindow(window_, [&](SketchWindowData*) {
      BeginSketchDrawing();
      SkPoint p = VirtualToDevicePoint(*GetRotationCentre());
      EndSketchDrawing();
      marker = {p.x, p.y};
    });
    return marker;
  }
  // 200 %, scrolled until the ring shows near the window's middle.
  void ZoomWithRingNearMiddle() {
    Menu(6918);
    RECT client;
    GetClientRect(window_->window, &client);
    for (int k = 0; k < 80; ++k) {
      std::vector<POINT> ring = RingAtoms();
      if (ring.empty() || (ring[0].x < client.right * 2 / 3 && ring[0].y < client.bottom * 2 / 3)) break;
      if (ring[0].x >= client.right * 2 / 3) SendMessageA(window_->window, WM_HSCROLL, SB_LINEDOWN, 0);
      if (ring[0].y >= client.bottom * 2 / 3) SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
      Pump();
    }
  }
};

TEST_F(RotateSwitchProgram, ThreeDRotateFromTwoDRotateDeselectsAndSwitches) {
  Tool(kRotate2D);
  Menu(776);
  ASSERT_TRUE(AnySelected());
  ASSERT_FALSE(Rotate3D());
  EXPECT_TRUE(IsRotationCentreShownForTest()) << "2D Rotate shows the centre mark";
  Tool(kRotate3D);
  WithSketchWindow(window_, [&](SketchWindowData* d) { EXPECT_EQ(d->toolId, kRotate2D); });
  EXPECT_TRUE(Rotate3D());
  EXPECT_FALSE(AnySelected());
  EXPECT_FALSE(IsRotationCentreShownForTest()) << "3D Rotate hides the centre mark";
  Tool(kRotate2D);
  EXPECT_FALSE(Rotate3D());
  EXPECT_TRUE(IsRotationCentreShownForTest()) << "back to 2D Rotate the mark shows again";
  Tool(kSelectTool);
}

TEST_F(RotateSwitchProgram, MeasureFlipsItsCheckMark) {
  bool before = QELIsMenuItemChecked(kMeasure) != 0;
  Menu(kMeasure);
  EXPECT_NE(QELIsMenuItemChecked(kMeasure) != 0, before);
  Menu(kMeasure);
  EXPECT_EQ(QELIsMenuItemChecked(kMeasure) != 0, before);
}

// Each window keeps its own Measure choice; the check mark follows the
// window made active.
TEST_F(RotateSwitchProgram, MeasuresCheckMarkFollowsTheActiveWindow) {
  const bool first = QELIsMenuItemChecked(kMeasure) != 0;
  QELWindowRecord* second = OpenSketchWindow(nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  QELMakeWindowActive(second);
  Pump();
  ASSERT_EQ(QELIsMenuItemChecked(kMeasure) != 0, first) << "a new window takes the choice it was opened next to";
  Menu(kMeasure);
  ASSERT_NE(QELIsMenuItemChecked(kMeasure) != 0, first);
  QELMakeWindowActive(window_);
  Pump();
  EXPECT_EQ(QELIsMenuItemChecked(kMeasure) != 0, first);
  QELMakeWindowActive(second);
  Pump();
  EXPECT_NE(QELIsMenuItemChecked(kMeasure) != 0, first);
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
  POINT marker = MarkerPoint();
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

namespace {

// With 2D Rotate, a lasso round the ring moves the centre marker from the
// window's centre to the middle of the selection.
TEST_F(RotateSwitchProgram, TheRotationCentreFollowsASelectionMadeWithTheRotateTool) {
  Tool(kSelectTool);
  ClearWindow();
  WithSketchWindow(window_, [](SketchWindowData* d) {
    int32_t rect = AddRectObj(d->sketch, SkRect{3000, 2000, 3600, 2400});
    d->sketch->items[rect].flags &= ~kItemSelected;
  });
  Pump();
  Tool(kRotate2D);
  ASSERT_TRUE(IsRotationCentreShownForTest());
  SkPoint before = *GetRotationCentre();
  // A lasso round the rectangle, drawn in device pixels.
  POINT corners[2]{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    BeginSketchDrawing();
    SkPoint a = VirtualToDevicePoint(SkPoint{2900, 1900}), b = VirtualToDevicePoint(SkPoint{3700, 2500});
    EndSketchDrawing();
    corners[0] = {a.x, a.y};
    corners[1] = {b.x, b.y};
  });
  HWND w = window_->window;
  VokaAgentAdvanceClock(2000);
  ASSERT_TRUE(VokaAgentMouseDown(w, corners[0].x, corners[0].y, VOKA_BUTTON_LEFT));
  VokaAgentMouseMove(w, corners[1].x, corners[0].y);
  VokaAgentMouseMove(w, corners[1].x, corners[1].y);
  VokaAgentMouseMove(w, corners[0].x, corners[1].y);
  VokaAgentMouseMove(w, corners[0].x, corners[0].y + 1);
  ASSERT_TRUE(VokaAgentMouseUp(w, corners[0].x, corners[0].y + 1, VOKA_BUTTON_LEFT));
  Pump();
  bool selected = false;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjRect && (d->sketch->items[i].flags & kItemSelected)) selected = true;
  });
  ASSERT_TRUE(selected) << "the lasso took the rectangle";
  SkPoint after = *GetRotationCentre();
  EXPECT_NE(after.x, before.x);
  EXPECT_NEAR(after.x, 3300, 20);
  EXPECT_NEAR(after.y, 2200, 20);
}

}  // namespace

namespace {

// Zoomed and scrolled, 2D Rotate with nothing selected puts its marker in
// the middle of the window; the cursor over it says it can be moved; a
// click on one ring atom turns the ring about its own middle, not about
// the atom; another tool erases the marker from the screen.
TEST_F(RotateSwitchProgram, TheMarkerSitsInTheMiddleOfAZoomedScrolledWindowAndGoesWithTheTool) {
  Tool(kSelectTool);
  Click(At(250, 170));  // nothing selected
  ZoomWithRingNearMiddle();
  RECT client;
  GetClientRect(window_->window, &client);
  const std::vector<COLORREF> without = ClientPixels(window_->window);
  Tool(kRotate2D);
  ASSERT_TRUE(IsRotationCentreShownForTest());
  POINT marker = MarkerPoint();
  EXPECT_NEAR(marker.x, client.right / 2, 2);
  EXPECT_NEAR(marker.y, client.bottom / 2, 2);
  EXPECT_GT(InkIn(window_->window, RECT{marker.x - 3, marker.y - 3, marker.x + 4, marker.y + 4}), 0)
      << "the marker shows";
  VokaAgentMouseMove(window_->window, marker.x + 3, marker.y + 3);
  VokaAgentMouseMove(window_->window, marker.x, marker.y);
  Pump();
  EXPECT_EQ(GetCurrentCursorKind(), kCursorRotateCentre);

  // One atom picked with the rotate tool: the centre of its molecule.
  std::vector<POINT> ring = RingAtoms();
  ASSERT_EQ(ring.size(), 6u);
  Click(ring[0]);
  POINT mid{0, 0};
  for (POINT p : ring) {
    mid.x += p.x;
    mid.y += p.y;
  }
  mid = {mid.x / 6, mid.y / 6};
  marker = MarkerPoint();
  EXPECT_NEAR(marker.x, mid.x, 3);
  EXPECT_NEAR(marker.y, mid.y, 3);

  // Back to nothing selected and another tool: the screen is as before.
  Click(At(250, 170));
  Tool(kSelectTool);
  EXPECT_FALSE(IsRotationCentreShownForTest());
  EXPECT_TRUE(ClientPixels(window_->window) == without) << "the marker is erased";
}

}  // namespace

namespace {

// Zoomed in, the marker dropped close to a ring atom snaps onto the atom,
// and the next turn of the selection keeps that atom where it is.
TEST_F(RotateSwitchProgram, TheMarkerDroppedNearAnAtomSnapsOntoItAndTheTurnKeepsIt) {
  ZoomWithRingNearMiddle();
  Tool(kSelectTool);
  Menu(776);  // Select All
  Tool(kRotate2D);
  ASSERT_TRUE(IsRotationCentreShownForTest());
  POINT marker = MarkerPoint();
  std::vector<POINT> ring = RingAtoms();
  ASSERT_EQ(ring.size(), 6u);
  const POINT atom = ring[2];
  Drag(marker, POINT{atom.x + 2, atom.y + 1});
  POINT centre = MarkerPoint();
  EXPECT_EQ(centre.x, atom.x) << "snapped onto the atom";
  EXPECT_EQ(centre.y, atom.y);
  // A turn dragged from another atom: the centre atom stays put.
  Drag(ring[5], POINT{ring[5].x + 30, ring[5].y + 40});
  std::vector<POINT> turned = RingAtoms();
  ASSERT_EQ(turned.size(), 6u);
  EXPECT_NEAR(turned[2].x, atom.x, 1);
  EXPECT_NEAR(turned[2].y, atom.y, 1);
  EXPECT_GT(std::abs(turned[5].x - ring[5].x) + std::abs(turned[5].y - ring[5].y), 5) << "the ring turned";
}

// A residue's contracted fragment turns with the residue under a 2D
// rotate drag of several mouse moves: each move starts again from the
// geometry before the drag, the fragment's included, so the fragment ends
// turned by the drag's angle and not by the sum of every move's.
TEST_F(RotateSwitchProgram, AResiduesFragmentTurnsOnceWithTheDrag) {
  // Ring atom 0 becomes a residue whose fragment stands below it.
  auto angles = [this](double* ring, double* fragment) {
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
        Sketch* c = GetObjChildSketch(d->sketch, g);
        if (c == nullptr) continue;
        SkAtom* a = SkRec<SkAtom>(c, 0);
        SkAtom* b = SkRec<SkAtom>(c, 1);
        *ring = std::atan2(double(b->yInt - a->yInt), double(b->xInt - a->xInt));
        Sketch* f = LockSketch(a->subSketch);
        SkAtom* far = SkRec<SkAtom>(f, 1);
        *fragment = std::atan2(double(far->yInt - a->yInt), double(far->xInt - a->xInt));
        a->subSketch = UnlockSketch(f);
        return;
      }
    });
  };
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
      Sketch* c = GetObjChildSketch(d->sketch, g);
      if (c == nullptr) continue;
      SkAtom* a = SkRec<SkAtom>(c, 0);
      Sketch* f = NewSketch(4);
      int32_t f0 = AddAtomObj(f, {a->xInt, a->yInt + 150});
      int32_t f1 = AddAtomObj(f, {a->xInt, a->yInt + 350});
      AddBondObj(f, 1, f0, f1);
      a = SkRec<SkAtom>(c, 0);
      a->element = kElemResidue;
      a->subSketch = UnlockSketch(f);
      return;
    }
  });
  double ringBefore = 0, fragmentBefore = 0;
  angles(&ringBefore, &fragmentBefore);
  Tool(kSelectTool);
  Menu(776);  // Select All
  Tool(kRotate2D);
  POINT centre = MarkerPoint();
  std::vector<POINT> ring = RingAtoms();
  ASSERT_EQ(ring.size(), 6u);
  // A quarter turn about the centre, in six moves.
  POINT from = ring[3];
  POINT to{centre.x - (from.y - centre.y), centre.y + (from.x - centre.x)};
  Drag(from, to);
  double ringAfter = 0, fragmentAfter = 0;
  angles(&ringAfter, &fragmentAfter);
  auto turn = [](double a, double b) { return std::remainder(b - a, 2 * M_PI); };
  ASSERT_GT(std::fabs(turn(ringBefore, ringAfter)), 0.5) << "the ring turned";
  EXPECT_NEAR(turn(fragmentBefore, fragmentAfter), turn(ringBefore, ringAfter), 0.05);
}

}  // namespace
