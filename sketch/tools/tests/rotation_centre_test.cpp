// Where the rotate tool turns a selection: the pivot atom joining the
// selected part to the rest, else the selection's centre, else the centre
// of the window.
#include "sketch/tools/rotation_centre.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

class RotationCentre : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // A chain A-B-C-D-E along x, 200 units apart.
    for (int32_t i = 0; i < 5; ++i) atoms_[i] = AddAtomObj(sketch(), SkPoint{1000 + 200 * i, 1000});
    for (int32_t i = 0; i < 4; ++i) bonds_[i] = AddBondObj(sketch(), 1, atoms_[i], atoms_[i + 1]);
    for (int32_t i = 0; i < sketch()->itemCount; ++i) sketch()->items[i].flags &= ~kItemSelected;
    BeginSketchDrawing();
    CalcSketchBounds(sketch());
    EndSketchDrawing();
    window.data()->toolId = kToolRotate2D;
    window.data()->rotate3D = 0;
  }
  void TearDown() override {
    HideRotationCentreMarker();
    CanvasTest::TearDown();
  }
  void Select(std::initializer_list<int32_t> items) {
    for (int32_t i : items) sketch()->items[i].flags |= kItemSelected;
  }
  SkPoint Pivot() {
    SkPoint p{-1, -1};
    return FindPivotAtom(sketch(), &p) ? p : SkPoint{-1, -1};
  }
  SkPoint Placed() {
    SetRotationCentrePending(1);
    PlaceRotationCentre(sketch());
    return *GetRotationCentre();
  }
  int32_t atoms_[5]{};
  int32_t bonds_[4]{};
};

TEST_F(RotationCentre, TheEndOfAChainTurnsAboutTheAtomJoiningItToTheRest) {
  // C, D, E with their bonds: B is the one unselected atom bonded to them.
  Select({atoms_[2], atoms_[3], atoms_[4], bonds_[2], bonds_[3]});
  SkPoint p = Pivot();
  EXPECT_EQ(p.x, 1200);
  EXPECT_EQ(p.y, 1000);
  EXPECT_EQ(Placed().x, 1200);
  EXPECT_EQ(IsRotationCentreShownForTest(), 1);
}

TEST_F(RotationCentre, ASingleSelectedAtomBetweenBondsIsItsOwnPivot) {
  Select({atoms_[2]});
  EXPECT_EQ(Pivot().x, 1400);
}

TEST_F(RotationCentre, ASelectionTouchingTheRestTwiceTurnsAboutItsCentre) {
  Select({atoms_[1], atoms_[2], atoms_[3], bonds_[1], bonds_[2]});
  EXPECT_EQ(Pivot().x, -1);
  SkPoint c = Placed();
  EXPECT_NEAR(c.x, 1400, 2) << "the middle of B..D";
  EXPECT_NEAR(c.y, 1000, 2);
}

TEST_F(RotationCentre, NothingSelectedTurnsAboutTheWindowsCentreAndOnlyTheRotateToolPlacesIt) {
  SkPoint c = Placed();
  RECT client = window.data()->clientRect;
  BeginSketchDrawing();
  QELLocalToVirtualRect(&client);
  EndSketchDrawing();
  EXPECT_EQ(c.x, client.left + (client.right - client.left) / 2);
  EXPECT_EQ(c.y, client.top + (client.bottom - client.top) / 2);
  // The marker is grabbed inside the square two handle units each side of
  // the centre, its edges included (the handle unit at its first value: the
  // canvas's system font makes it 0).
  ResetHandleUnitForTest();
  SetRotationCentre(c);
  const int32_t h = 2 * GetHandleUnit();
  struct Probe {
    int32_t dx, dy, in;
  } probes[] = {{0, 0, 1}, {h, -h, 1}, {-h, h, 1}, {h + 1, 0, 0}, {0, -h - 1, 0}, {200, 0, 0}};
  for (const Probe& p : probes)
    EXPECT_EQ(PointInRotationCentreMarker(SkPoint{c.x + p.dx, c.y + p.dy}), p.in) << p.dx << "," << p.dy;
  HideRotationCentreMarker();
  EXPECT_EQ(PointInRotationCentreMarker(c), 0);

  window.data()->toolId = kToolSelect;
  Placed();
  EXPECT_EQ(IsRotationCentreShownForTest(), 0);
}

}  // namespace
