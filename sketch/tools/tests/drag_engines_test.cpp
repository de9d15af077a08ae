// The drag engines behind the select and rotate tools: a single line's end
// dragged and joined, the crop frame within its item, the scale a resize
// shows, and the 2D rotation about the rotation centre.
#include "sketch/tools/drag_selection.h"
#include "sketch/tools/rotation_centre.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_action.h"
#include "sketch/view/object_bounds.h"

#include <cmath>
#include <cstring>

namespace {

class DragEngines : public CanvasTest {
 protected:
  void Press(int32_t tool, SkPoint at, const std::vector<SkPoint>& track, uint32_t keys = 0) {
    window.data()->toolId = tool;
    mouse.PressAndDrag(at, track, std::vector<uint32_t>(track.size(), keys));
    DoToolAction(sketch(), tool, tool, 0, 0, 0, 0);
  }
  void Bounds() {
    ScopedVirtualDrawing drawing;
    RecalcChangedBounds(sketch());
  }
  int32_t SelectedLine(SkRect r) {
    int32_t l = AddLineObj(sketch(), r);
    Bounds();
    DeselectAll(sketch());
    SelectSketchObject(sketch(), l);
    return l;
  }
  SkRect Geometry(int32_t i) {
    SkRect r{};
    GetObjBounds(sketch(), i, &r);
    return r;
  }
};

TEST_F(DragEngines, ALineEndFollowsTheMouseTheOtherStays) {
  int32_t l = SelectedLine({100, 100, 400, 100});
  Press(1000, {400, 100}, {{450, 200}, {500, 300}});
  SkRect r = Geometry(l);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right, 500);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_TRUE(HasUndoSnapshot());
}

TEST_F(DragEngines, ALineEndDroppedOnAFreeLineEndJoinsIt) {
  SetSnapToObject(1);
  AddLineObj(sketch(), {600, 300, 900, 300});
  SelectedLine({100, 100, 400, 100});
  Press(1000, {400, 100}, {{500, 200}, {601, 301}});
  EXPECT_EQ(Live(kObjLine), 0);
  ASSERT_EQ(Live(kObjSpline), 1);
  EXPECT_EQ(GetObjPointCount(sketch(), First(kObjSpline)), 3);
}

TEST_F(DragEngines, TheCropFrameStaysInsideItsItem) {
  int32_t r = AddRectObj(sketch(), {100, 100, 700, 500});
  Bounds();
  SetObjCropRect(sketch(), r, {100, 100, 700, 500});
  SkRect box{};
  GetObjBoundingBox(sketch(), r, &box);
  mouse.Drag({{500, 300}, {400, 300}});
  DragCropFrame(sketch(), r, kHandleRight);
  SkRect crop{};
  GetObjCropRect(sketch(), r, &crop);
  EXPECT_EQ(crop.right, 400);
  EXPECT_EQ(crop.left, 100);
  mouse.Drag({{3000, 300}, {5000, 300}});
  DragCropFrame(sketch(), r, kHandleRight | kHandleBottom);
  GetObjCropRect(sketch(), r, &crop);
  EXPECT_LT(crop.right, std::max(box.left, box.right));
  EXPECT_EQ(crop.bottom, 300);
  EXPECT_EQ(sketch()->items[r].flags & kItemNewFlags, kItemNewFlags);
}

TEST(ResizeScale, PercentTextAndPlaceBesideTheDraggedCorner) {
  EXPECT_EQ(ResizePercent({0, 0, 100, 99}, {0, 0, 200, 199}), 200);
  EXPECT_EQ(ResizePercent({0, 0, 100, 99}, {0, 0, 50, 49}), 50);
  EXPECT_EQ(ResizePercent({0, 0, 100, 299}, {0, 0, 100, 99}), 33);
  // Half a percent is added before the cut: 199.5 % shows as 200, 199.4 %
  // as 199.
  EXPECT_EQ(ResizePercent({0, 0, 100, 999}, {0, 0, 100, 1994}), 200);
  EXPECT_EQ(ResizePercent({0, 0, 100, 999}, {0, 0, 100, 1993}), 199);
  char text[16];
  FormatResizePercent(50, text, sizeof text);
  EXPECT_STREQ(text, " 50%");
  FormatResizePercent(150, text, sizeof text);
  EXPECT_STREQ(text, "150%");
  struct Case {
    int32_t handle;
    SkPoint at;
  };
  const SkRect box{1000, 1000, 2000, 1500};
  const Case cases[] = {{kHandleTop | kHandleRight, {2000, 900}},
                        {kHandleBottom | kHandleRight, {2200, 1500}},
                        {kHandleTop | kHandleLeft, {1000, 900}},
                        {kHandleBottom | kHandleLeft, {800, 1500}}};
  for (const Case& c : cases) {
    SkPoint p = ResizePercentPoint(box, c.handle);
    EXPECT_EQ(p.x, c.at.x) << c.handle;
    EXPECT_EQ(p.y, c.at.y) << c.handle;
  }
}

TEST_F(DragEngines, RotateToolTurnsTheSelectionAboutTheCentre) {
  int32_t l = SelectedLine({1100, 1000, 1300, 1000});
  SetRotationCentre({1000, 1000});
  // A quarter turn: the press at (1200, 1000) goes to (1000, 1200).
  Press(1001, {1200, 1000}, {{1150, 1100}, {1000, 1200}});
  SkRect r = Geometry(l);
  EXPECT_NEAR(r.left, 1000, 1);
  EXPECT_NEAR(r.top, 1100, 1);
  EXPECT_NEAR(r.right, 1000, 1);
  EXPECT_NEAR(r.bottom, 1300, 1);
  EXPECT_TRUE(HasUndoSnapshot());
}

// A turned model no longer shows its original orientation; a model beside
// it that did not turn keeps its state, and so does one pressed on without
// motion.
TEST_F(DragEngines, RotatingAModelInThePlaneMarksItTurned) {
  int32_t a = -1;
  Sketch* turned = NewMoleculeWithAtom(sketch(), {1100, 1000}, &a);
  const int32_t first = a;
  AddBondObj(turned, 1, a, AddAtomObj(turned, {1300, 1000}));
  Sketch* kept = NewMoleculeWithAtom(sketch(), {2000, 2000}, &a);
  AddBondObj(kept, 1, a, AddAtomObj(kept, {2200, 2000}));
  turned->modelState = kModel;
  kept->modelState = kModel;
  Bounds();
  DeselectAll(sketch());
  for (int32_t i = 0; i < sketch()->itemCount; ++i)
    if (GetObjChildSketch(sketch(), i) == turned) SelectSketchObject(sketch(), i);
  SetRotationCentre({1000, 1000});
  Press(1001, {1200, 1000}, {{1200, 1000}});
  EXPECT_EQ(turned->modelState, kModel);
  Press(1001, {1200, 1000}, {{1150, 1100}, {1000, 1200}});
  EXPECT_EQ(turned->modelState, kModelRotated);
  EXPECT_EQ(kept->modelState, kModel);
  SkRealPoint p = SkGetAtomXY(turned, first);
  EXPECT_NEAR(p.x, 1000, 1);
  EXPECT_NEAR(p.y, 1100, 1);
}

// A lone selected atom or bond turns its whole molecule, unless the
// rotation centre sits on an atom it is bonded to: then it alone swings
// about that atom. Each row draws the bent chain A(1000,0) - B(1200,0) -
// C(1400,200), shifted down to a line of its own, and turns a quarter
// round from a press on the picked item.
TEST_F(DragEngines, ALoneAtomOrBondTurnsItsMoleculeUnlessTheCentreHoldsIt) {
  enum Pick { kAtomC, kBondAB };
  const struct {
    Pick pick;
    SkPoint centre;  // above the row's line
    bool whole;
  } rows[] = {
      {kAtomC, {600, 0}, true},      // off the molecule
      {kAtomC, {1000, 0}, true},     // on A, which C is not bonded to
      {kAtomC, {1200, 0}, false},    // on B: C swings about it
      {kBondAB, {1400, 200}, true},  // on C, not an end of the bond
      {kBondAB, {1000, 0}, false},   // on A, an end of the bond
  };
  const SkPoint chain[3] = {{1000, 0}, {1200, 0}, {1400, 200}};
  int32_t y = 1000;
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "pick " << r.pick << " centre " << r.centre.x << "," << r.centre.y);
    y += 2000;
    int32_t atoms[3] = {-1, -1, -1};
    Sketch* mol = NewMoleculeWithAtom(sketch(), {chain[0].x, y + chain[0].y}, &atoms[0]);
    for (int k = 1; k < 3; ++k) atoms[k] = AddAtomObj(mol, {chain[k].x, y + chain[k].y});
    int32_t ab = AddBondObj(mol, 1, atoms[0], atoms[1]);
    AddBondObj(mol, 1, atoms[1], atoms[2]);
    Bounds();
    DeselectAll(sketch());
    SelectSketchObject(mol, r.pick == kAtomC ? atoms[2] : ab);
    const SkPoint centre{r.centre.x, y + r.centre.y};
    SetRotationCentre(centre);
    // A quarter turn clockwise on the screen (y grows downwards): (dx, dy)
    // from the centre goes to (-dy, dx).
    auto turned = [&](SkPoint p) { return SkPoint{centre.x - (p.y - centre.y), centre.y + (p.x - centre.x)}; };
    SkPoint press = r.pick == kAtomC ? SkPoint{1400, y + 200} : SkPoint{1100, y};
    SkPoint end = turned(press);
    SkPoint mid{(press.x + end.x) / 2 + (press.x - centre.x + end.x - centre.x) / 5,
                (press.y + end.y) / 2 + (press.y - centre.y + end.y - centre.y) / 5};
    Press(1001, press, {mid, end});
    EXPECT_TRUE(HasUndoSnapshot());
    for (int k = 0; k < 3; ++k) {
      bool moves = r.whole || (r.pick == kAtomC ? k == 2 : k != 2);
      SkPoint was{chain[k].x, y + chain[k].y};
      SkPoint want = moves ? turned(was) : was;
      SkRealPoint got = SkGetAtomXY(mol, atoms[k]);
      EXPECT_NEAR(got.x, want.x, 1) << "atom " << k;
      EXPECT_NEAR(got.y, want.y, 1) << "atom " << k;
    }
    bool groupSelected = false;
    for (int32_t i = 0; i < sketch()->itemCount; ++i)
      if (GetObjChildSketch(sketch(), i) == mol) groupSelected = (sketch()->items[i].flags & kItemSelected) != 0;
    EXPECT_EQ(groupSelected, r.whole);
    FreeUndoSnapshot();
  }
}

TEST_F(DragEngines, RotatePressWithoutMotionChangesNothing) {
  int32_t l = SelectedLine({1100, 1000, 1300, 1000});
  SetRotationCentre({1000, 1000});
  Press(1001, {1200, 1000}, {{1200, 1000}});
  SkRect r = Geometry(l);
  EXPECT_EQ(r.left, 1100);
  EXPECT_EQ(r.right, 1300);
  EXPECT_FALSE(HasUndoSnapshot());
}

}  // namespace
