// The rotate tool with the 3D-rotate flag on: the angle a known drag turns
// the structure by (about y for a horizontal drag, x for a vertical one, z
// with Ctrl; Shift keeping a slanted drag horizontal), the rotation
// increment, one undo step, 3D coordinates kept, and a preview that leaves
// no trace.
#include "sketch/tools/rotate_drag.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/query3d/rotation3d.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_action.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/window_data_access.h"
#include "core/drawing/drawing_layer.h"
#include "sketch/tools/drag_selection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct P3 {
  double x, y, z;
};

class Rotate3D : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    increment_ = Get3DSettings().rotationIncrement;
    Get3DSettings().rotationIncrement = 0;
    window.data()->toolId = 1001;
    Store3DRotateFlag(1);
    // A molecule of three atoms around (390, 300, 120): the middle one
    // stands out of the drawing plane.
    int32_t a = -1;
    mol_ = NewMoleculeWithAtom(sketch(), {150, 300}, &a);
    atoms_.push_back(a);
    for (int32_t k = 1; k < 3; ++k) {
      atoms_.push_back(AddAtomObj(mol_, {150 + 240 * k, 300}));
      AddBondObj(mol_, 1, atoms_[k - 1], atoms_[k]);
    }
    Place();
  }
  void TearDown() override {
    Get3DSettings().rotationIncrement = increment_;
    Set3DRotationFlags(0, 0);
    Store3DRotateFlag(0);
    CanvasTest::TearDown();
  }
  // The atoms back at their first places, the molecule selected whole.
  void Place() {
    for (int k = 0; k < 3; ++k) {
      double p[3] = {150.0 + 240 * k, 300, k == 1 ? 240.0 : 0};
      SkSetAtomXYZ(mol_, atoms_[k], p);
      MarkObjChanged(mol_, atoms_[k]);
    }
    {
      ScopedVirtualDrawing drawing;
      RecalcChangedBounds(sketch());
    }
    DeselectAll(sketch());
    for (int32_t i = 0; i < sketch()->itemCount; ++i)
      if (GetObjChildSketch(sketch(), i) == mol_) SelectSketchObject(sketch(), i);
  }
  P3 At(int32_t k) {
    double p[3];
    SkGetAtomXYZ(mol_, atoms_[k], p);
    return {p[0], p[1], p[2]};
  }
  // A press on the first bond's middle, then the drag; keys held at each
  // point.
  void Drag(const std::vector<SkPoint>& track, uint32_t keys = 0, SkPoint press = {270, 300}) {
    // Posted through the window's own mapping, the points arrive exactly.
    BeginSketchDrawing();
    mouse.PressAndDrag(press, track, std::vector<uint32_t>(track.size(), keys));
    DoToolAction(sketch(), 1001, GetEffectiveTool(), 0, 0, 0, 0);
    EndSketchDrawing();
  }
  // The middle atom's turn in degrees about the y axis (in the x-z plane,
  // from +z towards +x), and about the x axis (from +z towards -y).
  double TurnAboutY() {
    P3 b = At(1);
    return std::atan2(b.x - 390, b.z - 120) * 180 / M_PI;
  }
  double TurnAboutX() {
    P3 b = At(1);
    return std::atan2(300 - b.y, b.z - 120) * 180 / M_PI;
  }
  double Length(P3 a, P3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }

  Sketch* mol_ = nullptr;
  std::vector<int32_t> atoms_;
  double increment_ = 0;
};

TEST_F(Rotate3D, TheEffectiveToolIsThe3DRotateTool) { EXPECT_EQ(GetEffectiveTool(), 1004); }

TEST_F(Rotate3D, AHorizontalDragTurnsAboutYOneDegreePer16Units) {
  // 480 units in three steps: 30 degrees; the end atoms swing out of the
  // plane, the 3D bond lengths stay, and a model read from a file is
  // marked turned.
  mol_->modelState = kModel;
  Drag({{390, 300}, {510, 300}, {750, 300}});
  EXPECT_EQ(mol_->modelState, kModelRotated);
  EXPECT_NEAR(TurnAboutY(), 30, 0.01);
  EXPECT_NEAR(At(1).y, 300, 1e-6);
  EXPECT_NEAR(At(0).z, 120 + 240 * std::sin(M_PI / 6) - 120 * std::cos(M_PI / 6), 0.01);
  EXPECT_NEAR(Length(At(0), At(1)), std::sqrt(240.0 * 240 + 240 * 240), 0.01);
  EXPECT_NEAR(Length(At(0), At(2)), 480, 0.01);
  EXPECT_TRUE(HasUndoSnapshot());
}

TEST_F(Rotate3D, AVerticalDragTurnsAboutX) {
  // Upwards by 240 units: 15 degrees, the raised atom moving up (-y).
  Drag({{270, 180}, {270, 60}});
  EXPECT_NEAR(TurnAboutX(), 15, 0.01);
  EXPECT_NEAR(At(1).x, 390, 1e-6);
  EXPECT_NEAR(At(0).x, 150, 1e-6);
}

TEST_F(Rotate3D, ShiftKeepsASlantedDragHorizontal) {
  // Each step (240, 60) counts as (240, 0): 30 degrees about y, no turn
  // about x.
  Drag({{510, 360}, {750, 420}}, kDragShift);
  EXPECT_NEAR(TurnAboutY(), 30, 0.01);
  EXPECT_NEAR(At(1).y, 300, 1e-6);
  EXPECT_NEAR(At(0).y, 300, 1e-6);
}

TEST_F(Rotate3D, CtrlTurnsInTheDrawingPlaneAboutTheMiddle) {
  // From the last atom's direction (right of the middle) to straight below
  // it: a quarter turn about z; every z stays.
  Drag({{560, 470}, {390, 540}}, kDragCtrl, {630, 300});
  P3 a = At(0), b = At(1), c = At(2);
  EXPECT_NEAR(c.x, 390, 0.01);
  EXPECT_NEAR(c.y, 540, 0.01);
  EXPECT_NEAR(a.x, 390, 0.01);
  EXPECT_NEAR(a.y, 60, 0.01);
  EXPECT_NEAR(b.x, 390, 0.01);
  EXPECT_NEAR(b.y, 300, 0.01);
  EXPECT_EQ(a.z, 0);
  EXPECT_EQ(b.z, 240);
  EXPECT_EQ(c.z, 0);
}

TEST_F(Rotate3D, TheIncrementHoldsTheTurnBackUntilTheDragReachesIt) {
  const struct {
    double increment;
    std::vector<SkPoint> track;
    double turn;
  } rows[] = {
      {0, {{375, 300}, {480, 300}}, 13.125},              // 210 units
      {15, {{375, 300}, {480, 300}}, 0},                  // 13.125 degrees: refused
      {15, {{390, 300}, {510, 300}}, 15},                 // the second step measures from the press
      {15, {{390, 300}, {510, 300}, {555, 300}}, 15},     // 45 more units wait
  };
  for (const auto& r : rows) {
    Place();
    Get3DSettings().rotationIncrement = r.increment;
    Drag(r.track);
    EXPECT_NEAR(TurnAboutY(), r.turn, 0.01) << r.increment << " " << r.track.size();
  }
}

TEST_F(Rotate3D, TheDragIsOneUndoStepAndAPressAloneNone) {
  Drag({{270, 300}});
  EXPECT_FALSE(HasUndoSnapshot());
  EXPECT_EQ(At(1).z, 240);
  Drag({{450, 300}, {660, 300}, {750, 300}, {600, 210}});
  ASSERT_NE(At(1).z, 240);
  // Undo acts on windows the program knows by a window id.
  SetPLWindowSlotForTest(kPLFirstWindowID, window.record());
  RestoreUndoSnapshot();
  SetPLWindowSlotForTest(kPLFirstWindowID, nullptr);
  mol_ = nullptr;
  for (int32_t i = 0; i < sketch()->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(sketch(), i)) mol_ = c;
  ASSERT_NE(mol_, nullptr);
  for (int k = 0; k < 3; ++k) {
    P3 p = At(k);
    EXPECT_EQ(p.x, 150 + 240 * k) << k;
    EXPECT_EQ(p.y, 300) << k;
    EXPECT_EQ(p.z, k == 1 ? 240 : 0) << k;
  }
}

TEST_F(Rotate3D, ThePreviewLeavesNoTraceInEitherRedrawMode) {
  for (int bitmap = 0; bitmap < 2; ++bitmap) {
    Set3DRotationFlags(bitmap, 0);
    HDC dc = GetDC(window.record()->window);
    PatBlt(dc, 0, 0, 800, 600, WHITENESS);
    ReleaseDC(window.record()->window, dc);
    BeginSketchDrawing();
    PaintSketch(sketch(), 3, nullptr);
    EndSketchDrawing();
    auto pixels = [&] {
      HDC d = GetDC(window.record()->window);
      std::vector<COLORREF> out;
      for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) out.push_back(GetPixel(d, x, y));
      ReleaseDC(window.record()->window, d);
      return out;
    };
    std::vector<COLORREF> before = pixels();
    Drag({{450, 300}, {560, 405}, {750, 300}});
    EXPECT_EQ(pixels(), before) << bitmap;
  }
}

// A ring turned by drags, painted anew: the drawing narrows with the turn
// about y, and after a turn about x it lies where the atoms' new x and y
// put it. With VOKA_PNG_DIR set the pictures are kept there.
TEST_F(Rotate3D, APaintedRingFollowsTheTurn) {
  DeselectAll(sketch());
  int32_t first = -1;
  Sketch* ring = NewMoleculeWithAtom(sketch(), {630, 300}, &first);
  std::vector<int32_t> atoms{first};
  for (int k = 1; k < 6; ++k) {
    double a = k * M_PI / 3;
    atoms.push_back(AddAtomObj(ring, {static_cast<int32_t>(std::lround(390 + 240 * std::cos(a))),
                                      static_cast<int32_t>(std::lround(300 + 240 * std::sin(a)))}));
    AddBondObj(ring, 1, atoms[k - 1], atoms[k]);
  }
  AddBondObj(ring, 1, atoms[5], atoms[0]);
  // Only the ring on the canvas.
  for (int32_t i = 0; i < sketch()->itemCount; ++i)
    if (GetObjChildSketch(sketch(), i) == mol_) DeleteObj(sketch(), i);
  {
    ScopedVirtualDrawing drawing;
    RecalcChangedBounds(sketch());
  }
  for (int32_t i = 0; i < sketch()->itemCount; ++i)
    if (GetObjChildSketch(sketch(), i) == ring) SelectSketchObject(sketch(), i);
  struct Ink {
    int left = 800, right = -1, top = 600, bottom = -1;
  };
  const char* keep = std::getenv("VOKA_PNG_DIR");
  auto paint = [&](const char* name) {
    DeselectAll(sketch());
    HDC dc = GetDC(window.record()->window);
    PatBlt(dc, 0, 0, 800, 600, WHITENESS);
    BeginSketchDrawing();
    PaintSketch(sketch(), 3, nullptr);
    EndSketchDrawing();
    Ink ink;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (COLORREF c = GetPixel(dc, x, y); c != RGB(255, 255, 255) && c != CLR_INVALID) {
          ink.left = std::min(ink.left, x);
          ink.right = std::max(ink.right, x);
          ink.top = std::min(ink.top, y);
          ink.bottom = std::max(ink.bottom, y);
        }
    ReleaseDC(window.record()->window, dc);
    if (keep) {
      EXPECT_TRUE(VokaWriteWindowPng(window.record()->window, (std::string(keep) + "/" + name).c_str()));
    }
    for (int32_t i = 0; i < sketch()->itemCount; ++i)
      if (GetObjChildSketch(sketch(), i) == ring) SelectSketchObject(sketch(), i);
    return ink;
  };
  Ink flat = paint("rotate3d_ring_flat.png");
  // 30 degrees about y (a drag of 480 units to the right from the left
  // atom), then 30 about x (480 units up from a lowest atom).
  Drag({{390, 300}, {630, 300}}, 0, {150, 300});
  Ink turned = paint("rotate3d_ring_turned_y.png");
  double lowest = -1e9;
  int32_t low = -1;
  for (int32_t a : atoms) {
    double p[3];
    SkGetAtomXYZ(ring, a, p);
    if (p[1] > lowest) {
      lowest = p[1];
      low = a;
    }
  }
  double p[3];
  SkGetAtomXYZ(ring, low, p);
  SkPoint from{static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1])};
  Drag({{from.x, from.y - 240}, {from.x, from.y - 480}}, 0, from);
  Ink tilted = paint("rotate3d_ring_turned_yx.png");
  double width = flat.right - flat.left, height = flat.bottom - flat.top;
  EXPECT_NEAR((turned.right - turned.left) / width, std::cos(30 * M_PI / 180), 0.05);
  EXPECT_NEAR((turned.bottom - turned.top) / height, 1, 0.05);
  // The second turn brings the depth into y: the picture is where the
  // atoms' x and y now put it.
  double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
  for (int32_t a : atoms) {
    double q[3];
    SkGetAtomXYZ(ring, a, q);
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], q[k]);
      hi[k] = std::max(hi[k], q[k]);
    }
  }
  EXPECT_NEAR(tilted.left, lo[0], 2);
  EXPECT_NEAR(tilted.right, hi[0], 2);
  EXPECT_NEAR(tilted.top, lo[1], 2);
  EXPECT_NEAR(tilted.bottom, hi[1], 2);
  EXPECT_GT(std::fabs((tilted.bottom - tilted.top) - (turned.bottom - turned.top)), 3);
}

}  // namespace
