// The constraint of the drawing tools: when it applies, the 15-degree
// steps, the standard length and the lock onto it, and the mouse poll.
#include "sketch/tools/drag_tracking.h"

#include "sketch/seams/shell_seam.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/view/grid.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The setting as the Settings dialog leaves it.
void SetDrawBondsUsing(int32_t mode) {
  SkDrawSettings s = *GetDrawSettings();
  s.drawBondsUsing = mode;
  StoreDrawSettings(&s);
}

class Constraint : public ::testing::Test {
 protected:
  void SetUp() override { ResetHandleUnitForTest(); }
  void TearDown() override {
    // The keys of the last drag stay until the next one: release them here,
    // or later snaps outside a drag would still see Shift held.
    Keys(0);
    SetDrawBondsUsing(0);
    SetFreeLengthConstraint(0);
  }
  // Runs one poll so that the key state is that of a mouse message.
  void Keys(uint32_t keys) {
    mouse.Drag({{10, 10}}, {keys});
    SkPoint p;
    NextDragPoint(&p);
  }
  TestSketchWindow window;
  AgentMouse mouse;
};

TEST_F(Constraint, AppliesToChemistryToolsUnlessShiftAndToOthersWithShift) {
  struct Row {
    int32_t tool, setting, freeLength;
    uint32_t keys;
    int active;
  } rows[] = {
      {1014, 0, 0, 0, 1}, {1014, 0, 0, kDragShift, 0}, {1014, 1, 0, 0, 1},
      {1014, 2, 0, 0, 0}, {1014, 2, 0, kDragShift, 1},  // any length: Shift constrains
      {1003, 0, 0, 0, 0}, {1003, 0, 0, kDragShift, 1},  // a graphics tool
      {1014, 0, 1, 0, 0}, {1014, 0, 1, kDragShift, 1},  // moving the selection
  };
  for (const Row& r : rows) {
    window.data()->toolId = r.tool;
    SetDrawBondsUsing(r.setting);
    SetFreeLengthConstraint(r.freeLength);
    Keys(r.keys);
    EXPECT_EQ(IsConstraintActive(), r.active) << r.tool << " " << r.setting << " " << r.keys;
  }
}

TEST_F(Constraint, StandardLengthSnapsDirectionAndLength) {
  double len = GetStdBondLength();
  struct Row {
    SkPoint in;
    double degrees;
  } rows[] = {{{1000, 10}, 0},      {{1000, 300}, 15},  {{0, -1000}, -90}, {{-1000, -280}, -165},
              // Either side of half a step (7.5 degrees), both signs.
              {{1000, 131}, 0},     {{1000, 133}, 15},  {{1000, -131}, 0}, {{1000, -133}, -15}};
  for (const Row& r : rows) {
    SkPoint p = r.in;
    ConstrainPointAtLength({0, 0}, &p, len);
    double a = r.degrees * 6.283185308 / 360;
    EXPECT_EQ(p.x, static_cast<int32_t>(len * std::cos(a))) << r.in.x << "," << r.in.y;
    EXPECT_EQ(p.y, static_cast<int32_t>(len * std::sin(a))) << r.in.x << "," << r.in.y;
  }
  // Within the handle square of the anchor nothing moves.
  SkPoint near{20, 20};
  ConstrainPointAtLength({0, 0}, &near, len);
  EXPECT_EQ(near.x, 20);
}

TEST_F(Constraint, SnapToStandardLocksOntoTheLengthNearIt) {
  SetDrawBondsUsing(1);
  // Far from the standard length: free along the snapped direction.
  SkPoint far{1000, 20};
  ConstrainPointAtStdLength({0, 0}, &far);
  EXPECT_EQ(far.y, 0);
  EXPECT_EQ(far.x, 1000);
  EXPECT_FALSE(IsDragHandleShownForTest(nullptr));
  // Near it: the standard length, with the drag handle shown there.
  int32_t len = static_cast<int32_t>(GetStdBondLength());
  SkPoint near{len + 20, 10};
  ConstrainPointAtStdLength({0, 0}, &near);
  EXPECT_EQ(near.x, len);
  EXPECT_EQ(near.y, 0);
  SkPoint at{};
  EXPECT_TRUE(IsDragHandleShownForTest(&at));
  EXPECT_EQ(at.x, len);
  ShowDragHandle(nullptr);
  EXPECT_FALSE(IsDragHandleShownForTest(nullptr));
}

TEST(SquareConstraint, BothOffsetsBecomeTheSmallerKeepingSigns) {
  SkPoint p{-300, 100};
  ConstrainToSquare({1000, 1000}, &p);
  EXPECT_EQ(p.x, 1000 - 900);
  EXPECT_EQ(p.y, 1000 - 900);
  SkPoint q{1050, 2000};
  ConstrainToSquare({1000, 1000}, &q);
  EXPECT_EQ(q.x, 1050);
  EXPECT_EQ(q.y, 1050);
}

TEST(DragPoll, MovesThenTheReleaseAndALostReleaseEndsTheDrag) {
  AgentMouse mouse;
  mouse.Drag({{100, 100}, {200, 150}, {300, 300}}, {0, kDragShift, 0});
  SkPoint p{};
  ASSERT_EQ(NextDragPoint(&p), 1);
  EXPECT_EQ(p.x, 100);
  ASSERT_EQ(NextDragPoint(&p), 1);
  EXPECT_EQ(p.y, 150);
  EXPECT_EQ(DragKeyState(), kDragShift);
  ASSERT_EQ(NextDragPoint(&p), 0);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(DragKeyState(), 0u);
  // Nothing more comes and no button is held: a release.
  EXPECT_EQ(NextDragPoint(&p), 0);
}

}  // namespace
