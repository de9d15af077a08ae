// The multi-bond tool driven by scripted mouse tracks, and its path.
#include "sketch/geometry/tests/lost_coords_answer.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/multi_bond_tool.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/tools/tests/xor_line_log.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/tests/view_canvas.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

int32_t Count(Sketch* s, int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += s->items[i].type == type && !(s->items[i].flags & kItemDeleted);
  return n;
}

double BondLength(Sketch* s, int32_t bond) {
  SkRealPoint a = SkGetAtomXY(s, BondRec(s, bond)->atom1), b = SkGetAtomXY(s, BondRec(s, bond)->atom2);
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The text last drawn in XOR: the atom count beside the mouse, drawn into
// an off-screen image and inverted onto the window.
std::string LastXorText(const std::vector<VokaDrawRecord>& log) {
  std::string last;
  for (const VokaDrawRecord& r : log)
    if (r.kind == VOKA_DRAW_TEXT) last = r.text;
  return last;
}

class MultiBondTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // A window to draw the feedback on; every DC logged.
    canvas_ = std::make_unique<ViewCanvas>(nullptr, 400, 400, 1.0);
    VokaDrawRecorderStart(0);
    // Click and point tolerances follow the handle unit.
    ResetHandleUnitForTest();
    ScriptLostCoordsAnswer(1);
    SetPendingUndoRequest(0);
  }
  void TearDown() override {
    SetPendingUndoRequest(0);
    ScriptLostCoordsAnswer(-1);
    canvas_.reset();
  }
  std::unique_ptr<ViewCanvas> canvas_;
  AgentMouse mouse;
};

TEST_F(MultiBondTool, ZigzagFollowsTheMouseAndBacktrackingRemovesBonds) {
  SketchHolder forward(NewSketch(4));
  mouse.Drag({{400, 1000}, {800, 1000}, {1000, 1000}});
  DoMultiBondTool(forward, {0, 1000});
  Sketch* c = GetObjChildSketch(forward, 0);
  ASSERT_NE(c, nullptr);
  int32_t bondsOut = Count(c, kObjBond);
  EXPECT_GE(bondsOut, 5);
  EXPECT_EQ(Count(c, kObjAtom), bondsOut + 1);
  // The count shown last (and erased at the release) counts the new atoms:
  // from empty space the start atom too.
  std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
  EXPECT_EQ(LastXorText(log), std::to_string(bondsOut + 1));
  // Every line drawn was erased again.
  XorLineLog lines = XorLinesOf(log);
  EXPECT_GT(lines.drawn, 0);
  EXPECT_TRUE(lines.allErased);
  for (int32_t i = 0; i < c->itemCount; ++i) {
    if (c->items[i].type == kObjBond) { EXPECT_NEAR(BondLength(c, i), 198.4248, 1.5); }
  }

  SketchHolder back(NewSketch(4));
  mouse.Drag({{400, 1000}, {800, 1000}, {1000, 1000}, {600, 1000}, {450, 1000}});
  DoMultiBondTool(back, {0, 1000});
  Sketch* d = GetObjChildSketch(back, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_LT(Count(d, kObjBond), bondsOut);
  EXPECT_GE(Count(d, kObjBond), 1);
  EXPECT_EQ(Count(d, kObjAtom), Count(d, kObjBond) + 1);
}

TEST_F(MultiBondTool, ReleaseNearTheStartIsASingleBondClick) {
  SketchHolder s(NewSketch(4));
  mouse.Drag({{20, 0}, {30, 0}});
  DoMultiBondTool(s, {0, 0});
  ASSERT_EQ(Count(s, kObjMolGroup), 1);
  Sketch* c = GetObjChildSketch(s, 0);
  EXPECT_EQ(Count(c, kObjAtom), 2);
  EXPECT_EQ(Count(c, kObjBond), 1);
}

TEST_F(MultiBondTool, FromAnAtomTheChainGrowsItsMolecule) {
  SketchHolder s(NewSketch(4));
  int32_t a = -1;
  Sketch* c = NewMoleculeWithAtom(s, {0, 0}, &a);
  int32_t b = AddAtomObj(c, {-240, 0});
  AddBondObj(c, 1, b, a);
  mouse.Drag({{300, 300}, {700, 300}, {900, 300}});
  DoMultiBondTool(s, {2, 2});
  EXPECT_EQ(Count(s, kObjMolGroup), 1);
  EXPECT_GE(Count(c, kObjBond), 4);
  EXPECT_EQ(Count(c, kObjAtom), Count(c, kObjBond) + 1);
  // The steps take the start atom's bond length.
  for (int32_t i = 0; i < c->itemCount; ++i) {
    if (c->items[i].type == kObjBond) { EXPECT_NEAR(BondLength(c, i), 240, 1.5); }
  }
  // The count of a chain from an existing atom is its number of bonds.
  EXPECT_EQ(LastXorText(VokaDrawRecorderTake()), std::to_string(Count(c, kObjBond) - 1));
}

TEST_F(MultiBondTool, ShiftMakesTheStepFollowTheMouse) {
  SketchHolder s(NewSketch(4));
  // Shift held: the rubber line follows the mouse and its length becomes
  // the step; released with Shift still down it is one bond of that length.
  mouse.Drag({{150, 0}, {300, 0}}, {kDragShift, kDragShift});
  DoMultiBondTool(s, {0, 0});
  Sketch* c = GetObjChildSketch(s, 0);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(Count(c, kObjBond), 1);
  EXPECT_NEAR(BondLength(c, 2 == c->itemCount ? 1 : 2), 300, 1.5);

  // Shift let go: the zigzag goes on with the new step.
  SketchHolder t(NewSketch(4));
  mouse.Drag({{300, 0}, {1500, 0}, {1600, 0}}, {kDragShift, 0, 0});
  DoMultiBondTool(t, {0, 0});
  Sketch* d = GetObjChildSketch(t, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_GE(Count(d, kObjBond), 3);
  for (int32_t i = 0; i < d->itemCount; ++i) {
    if (d->items[i].type == kObjBond) { EXPECT_NEAR(BondLength(d, i), 300, 1.5); }
  }
}

TEST_F(MultiBondTool, AZigzagBackOntoItsStartClosesARing) {
  // The mouse walks the corners of a hexagon whose sides turn by 60
  // degrees and comes back to the start.
  const double L = 198.4248;
  std::vector<SkPoint> track;
  double x = 1000, y = 1000;
  for (int k = 0; k < 6; ++k) {
    double r = k * M_PI / 3;
    x += L * std::cos(r);
    y += L * std::sin(r);
    track.push_back({static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))});
  }
  track.back() = {1000, 1000};
  SketchHolder s(NewSketch(4));
  mouse.Drag(track);
  DoMultiBondTool(s, {1000, 1000});
  Sketch* c = GetObjChildSketch(s, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Count(c, kObjAtom), 6);
  EXPECT_EQ(Count(c, kObjBond), 6);
  for (int32_t i = 0; i < c->itemCount; ++i) {
    if (c->items[i].type == kObjAtom) { EXPECT_EQ(AtomRec(c, i)->bondCount, 2); }
  }
}

TEST_F(MultiBondTool, ModelQuestionUndoBuildsNothing) {
  SketchHolder s(NewSketch(4));
  int32_t a = -1;
  Sketch* c = NewMoleculeWithAtom(s, {0, 0}, &a);
  c->modelState = kModel;
  ScriptLostCoordsAnswer(0);
  mouse.Drag({{400, 0}, {800, 0}, {1000, 0}});
  DoMultiBondTool(s, {0, 0});
  EXPECT_EQ(Count(c, kObjAtom), 1);
  EXPECT_EQ(GetPendingUndoRequest(), 1);
  SetPendingUndoRequest(0);
}

TEST(BondPath, StackAndTurns) {
  ResetHandleUnitForTest();
  SkBondPath* p = NewBondPath(1, 200, 0);
  for (int i = 0; i < 300; ++i) PushBondPathPoint(&p, {i * 10, 0}, 0);
  EXPECT_EQ(BondPathLength(p), 300);
  SkPoint q;
  EXPECT_EQ(PopBondPathPoint(p, &q), 0);
  EXPECT_EQ(q.x, 2990);
  EXPECT_EQ(PathHasPointAt(p, {0, 3}), 1);
  FreeBondPath(p);
  EXPECT_EQ(PopBondPathPoint(nullptr, &q), 0);
  EXPECT_EQ(BondPathLength(nullptr), 0);
  // The mouse straight behind the point asks for a step back.
  EXPECT_EQ(ChooseZigzagTurn({0, 0}, 0, 200, {-200, 0}), 2);
  EXPECT_EQ(ChooseZigzagTurn({0, 0}, 0, 200, {0, 0}), 3);
  EXPECT_EQ(ChooseZigzagTurn({0, 0}, 0, 200, {100, -173}), 1);
  EXPECT_EQ(ChooseZigzagTurn({0, 0}, 0, 200, {100, 173}), 0);
}

TEST(BondPath, RetracedSegmentsAndCount) {
  SkBondPath* p = NewBondPath(0, 200, 0);
  const SkPoint a = {0, 0}, b = {200, 0}, c = {300, 173};
  for (SkPoint q : {a, b, c, b}) PushBondPathPoint(&p, q, PathHasPointAt(p, q));
  EXPECT_EQ(IsPathSegmentRetraced(p, 1), 0);
  EXPECT_EQ(IsPathSegmentRetraced(p, 2), 0);
  EXPECT_EQ(IsPathSegmentRetraced(p, 3), 1);
  EXPECT_EQ(PathSegmentAdjacent(p, c, b, 3), 1);
  EXPECT_EQ(PathSegmentAdjacent(p, a, c, 4), 0);
  EXPECT_EQ(BondPathCount(p), 3);
  FreeBondPath(p);
}

TEST(BondPath, FirstSegmentConstraint) {
  struct Row {
    uint32_t keys;
    SkPoint end;
    int constrained;
    SkPoint want;
    double step;
  };
  const Row rows[] = {
      {0, {200, 30}, 1, {200, 0}, 200},       // snapped to 0 degrees, one step long
      {0, {60, 10}, 0, {61, 0}, 200},         // too short: only snapped
      {kDragCtrl, {0, 300}, 1, {0, 200}, 200},  // Ctrl keeps the direction
      {kDragShift, {350, 5}, 0, {350, 0}, 350},  // Shift: the step follows
  };
  for (const Row& r : rows) {
    SkBondPath* p = NewBondPath(1, 200, 0);
    PushBondPathPoint(&p, {0, 0}, 0);
    AgentMouse mouse;
    mouse.Drag({r.end, r.end}, {r.keys, r.keys});
    SkPoint m;
    NextDragPoint(&m);
    SkPoint e = r.end;
    double d = std::hypot(double(e.x), double(e.y));
    EXPECT_EQ(ConstrainFirstSegment(p, {0, 0}, &e, d, 0), r.constrained) << r.end.x;
    EXPECT_EQ(e.x, r.want.x) << r.end.x;
    EXPECT_EQ(e.y, r.want.y) << r.end.x;
    EXPECT_NEAR(BondPathStepForTest(p), r.step, 0.5);
    FreeBondPath(p);
  }
}

TEST(BondPath, RingClosureBondsTheChainOntoItsOwnPoint) {
  // A hexagon path that comes back onto its start point.
  SkBondPath* p = NewBondPath(1, 200, 0);
  for (int k = 0; k <= 6; ++k) {
    double r = (k % 6) * M_PI / 3;
    SkPoint q = {static_cast<int32_t>(std::lround(1000 + 200 * std::cos(r))),
                 static_cast<int32_t>(std::lround(1000 + 200 * std::sin(r)))};
    PushBondPathPoint(&p, q, PathHasPointAt(p, q));
  }
  EXPECT_EQ(BondPathFlagForTest(p, 6), 1);
  SketchHolder s(NewSketch(2));
  ASSERT_EQ(BuildBondPathChain(s, -1, nullptr, p), 1);
  Sketch* c = GetObjChildSketch(s, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Count(c, kObjAtom), 6);
  EXPECT_EQ(Count(c, kObjBond), 6);
  for (int32_t i = 0; i < c->itemCount; ++i) {
    if (c->items[i].type == kObjAtom) { EXPECT_EQ(AtomRec(c, i)->bondCount, 2); }
  }
  FreeBondPath(p);
}

}  // namespace
