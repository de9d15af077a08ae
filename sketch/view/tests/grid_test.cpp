// The grid: lattice arithmetic and snapping of the default and a square
// grid, the standard bond length it carries, the grid dots, and grids and
// rulers read from bad settings (too short to snap, no divisions).
#include "core/files/tests/temp_home.h"
#include "platform/draw_recorder.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/view/display_units.h"
#include "sketch/view/grid.h"
#include "sketch/view/ruler_ticks.h"
#include "sketch/view/rulers.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

GridSettings Square(int32_t length) {
  GridSettings g = {};
  g.gridKind = 1;
  g.gridUnits = kUnitsVirtual;
  g.gridVectorX = length * kFixedOne;
  g.gridLength = length * kFixedOne;
  return g;
}

class Grid : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultGrid();
    // Snapping steps aside while a drag's Shift asks for a constrained
    // point; the keys of the last drag, from whatever test dragged last,
    // give way to a drag begun here with no key held.
    BeginDragTracking();
    EndDragTracking();
    ASSERT_EQ(DragKeyState(), 0u);
  }
  void TearDown() override {
    VokaDrawRecorderStop();
    VokaDrawRecorderClear();
    SetGridSnapAlways(0);
    SetSnapToRuler(0);
    SetStdBondLength(0);
  }
  // Applies a record as the window's grid.
  void Use(GridSettings g) {
    SetGridSettings(&g);
    ApplyGridSettings(&g);
  }
  TempHome home_;
  TestSketchWindow window_;
};

// Leaves the bytes of a deep frame set, where a later call's locals lie.
__attribute__((noinline)) void DirtyStack() {
  volatile unsigned char bytes[8192];
  for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = 0xFF;
}

// Without a sketch window there is no grid to snap to, whatever the stack
// held before.
TEST(GridWithoutWindow, NoSketchWindowMeansNoGrid) {
  ASSERT_EQ(GetSketchWindow(), nullptr);
  DirtyStack();
  EXPECT_EQ(IsGridOn(), 0);
  DirtyStack();
  SkPoint p = {160, 100};
  EXPECT_EQ(SnapPoint(&p), 0);
  EXPECT_EQ(p.x, 160);
}

TEST_F(Grid, DefaultGridSnapsNearLatticePointsOnly) {
  const DerivedGrid& d = GetDerivedGridForTest();
  EXPECT_EQ(d.vx, -171);
  EXPECT_EQ(d.vy, 99);
  EXPECT_EQ(d.length, 198);
  EXPECT_EQ(d.divisor, 171);
  int32_t i = 0, j = 0;
  ASSERT_EQ(PointToLattice({160, 100}, &i, &j), 1);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, -1);
  SkPoint p = {160, 100};
  EXPECT_EQ(SnapToGrid(&p), 1);
  EXPECT_EQ(p.x, 171);
  EXPECT_EQ(p.y, 99);
  SkPoint far = {90, 90};
  EXPECT_EQ(SnapToGrid(&far), 0);
  EXPECT_EQ(far.x, 90);
  EXPECT_EQ(far.y, 90);
  // The tolerance is 72 units (0.1 inch) in x and in y.
  struct Near {
    SkPoint p;
    int snaps;
  } near[] = {{{71, 0}, 1}, {{72, 0}, 0}, {{0, 71}, 1}, {{0, 72}, 0}, {{-71, 0}, 1}, {{0, -72}, 0}};
  for (const Near& n : near) {
    SkPoint q = n.p;
    EXPECT_EQ(SnapToGrid(&q), n.snaps) << n.p.x << "," << n.p.y;
    EXPECT_EQ(q.x, n.snaps ? 0 : n.p.x) << n.p.x << "," << n.p.y;
  }
  SetGridSnapAlways(1);
  EXPECT_EQ(SnapToGrid(&far), 1);
  EXPECT_EQ(far.x, 171);
}

TEST_F(Grid, SquareGridAndSnapPointWhileShown) {
  GridSettings g = Square(200);
  g.gridShown = 1;
  Use(g);
  struct Case {
    SkPoint in, out;
    int snapped;
  } cases[] = {{{250, 230}, {200, 200}, 1}, {{290, 110}, {290, 110}, 0}, {{-130, 390}, {-200, 400}, 1}};
  for (const Case& c : cases) {
    SkPoint p = c.in;
    EXPECT_EQ(SnapPoint(&p), c.snapped);
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
  }
  // The grid carries the standard bond length.
  EXPECT_DOUBLE_EQ(GetStdBondLength(), 200.0);
  SetGridOn(0);
  SkPoint p = {250, 230};
  EXPECT_EQ(SnapPoint(&p), 0);
  EXPECT_EQ(p.x, 250);
}

TEST_F(Grid, StandardBondLengthTakesTheWholeUnits) {
  SetStdBondLength(0);
  EXPECT_DOUBLE_EQ(GetStdBondLength(), 198.4248);
  SetStdBondLength(static_cast<int32_t>(198.9 * kFixedOne));
  EXPECT_DOUBLE_EQ(GetStdBondLength(), 198.0);
  SetStdBondLength(kFixedOne / 2);  // below one unit
  EXPECT_DOUBLE_EQ(GetStdBondLength(), 198.4248);
}

TEST_F(Grid, LengthChangesKeepTheDirectionAndIgnoreTinyLengths) {
  GridSettings g = Square(200);
  g.gridVectorY = 200 * kFixedOne;  // a diagonal vector
  UpdateGridLength(&g);
  Use(g);
  SetGridLength(141.42);
  GridSettings now;
  GetGridSettings(&now);
  EXPECT_NEAR(FixedToDouble(now.gridVectorX), 100.0, 0.01);
  EXPECT_NEAR(FixedToDouble(now.gridVectorY), 100.0, 0.01);
  SetGridLength(0.5);
  GridSettings same;
  GetGridSettings(&same);
  EXPECT_EQ(same.gridVectorX, now.gridVectorX);
  EXPECT_EQ(same.gridLength, now.gridLength);
  // A record without a length of its own (a bad settings file) still
  // takes a new one, and nothing divides by zero.
  GridSettings bad = Square(0);
  bad.gridVectorX = 50 * kFixedOne;
  bad.gridVectorY = 50 * kFixedOne;
  Use(bad);
  SetGridLength(100);
  GetGridSettings(&now);
  EXPECT_GT(now.gridLength, 0);
}

// The dots narrow their scan row by row; whatever way the grid lies (the
// default one, a square one, one aligned to a slanted bond either way), no
// lattice point inside the rectangle is left out and none outside drawn.
TEST_F(Grid, DotsLieOnEveryLatticePointInsideTheRectangle) {
  struct Case {
    const char* name;
    int kind;                   // 0 triangular, 1 square
    SkPoint lineFrom, lineTo;   // the line the grid is aligned to; none when equal
  } cases[] = {{"default", 0, {0, 0}, {0, 0}},
               {"square", 1, {0, 0}, {0, 0}},
               {"slanted down", 0, {30, 20}, {180, 130}},
               {"slanted up", 0, {30, 20}, {190, -95}},
               {"square slanted", 1, {-40, 10}, {120, 170}},
               {"steep", 0, {0, 0}, {40, 190}}};
  // The whole view, a small patch and thin strips, as repaints give them.
  const SkRect rects[] = {{-500, -400, 700, 650}, {10, 10, 60, 40}, {-37, -91, 113, 17}, {200, -300, 213, 500},
                          {-450, 95, 650, 104}, {0, 0, 500, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitDefaultGrid();
    GridSettings g{};
    GetGridSettings(&g);
    g.gridKind = c.kind;
    Use(g);
    if (c.lineFrom.x != c.lineTo.x || c.lineFrom.y != c.lineTo.y) SetGridFromLine(c.lineFrom, c.lineTo);
    for (const SkRect& r : rects) {
      SCOPED_TRACE(r.left);
      VokaDrawRecorderStart(0);
      BeginSketchDrawing();
      DrawGridDots(r);
      EndSketchDrawing();
      std::set<std::pair<int32_t, int32_t>> drawn;
      for (const VokaDrawRecord& rec : VokaDrawRecorderTake()) {
        if (rec.kind != VOKA_DRAW_PIXEL) continue;
        drawn.insert({rec.logical[0].x, rec.logical[0].y});
      }
      VokaDrawRecorderStop();
      std::set<std::pair<int32_t, int32_t>> expected;
      for (int32_t i = -40; i <= 40; ++i)
        for (int32_t j = -40; j <= 40; ++j) {
          SkPoint p = LatticeToPoint(i, j);
          if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) expected.insert({p.x, p.y});
        }
      EXPECT_EQ(drawn, expected);
    }
  }
}

TEST_F(Grid, LatticesTooShortToSnapNeitherSnapNorDraw) {
  GridSettings tri = {};
  tri.gridUnits = kUnitsVirtual;
  tri.gridVectorY = kFixedOne;  // triangular, length 1: divisor 0
  tri.gridLength = kFixedOne;
  tri.gridShown = 1;
  GridSettings line = Square(0);  // aligned to a line of two equal points
  line.gridShown = 1;
  for (GridSettings g : {tri, line}) {
    Use(g);
    SkPoint p = {123, 456};
    EXPECT_EQ(SnapToGrid(&p), 0);
    EXPECT_EQ(p.x, 123);
    int32_t i, j;
    EXPECT_EQ(PointToLattice(p, &i, &j), 0);
    VokaDrawRecorderStart(0);
    BeginSketchDrawing();
    DrawGridDots({0, 0, 1000, 1000});
    EndSketchDrawing();
    EXPECT_TRUE(VokaDrawRecorderTake().empty());
  }
  SetGridFromLine({300, 300}, {300, 300});
  SkPoint p = {123, 456};
  EXPECT_EQ(SnapPoint(&p), 0);
  EXPECT_EQ(p.y, 456);
}

TEST_F(Grid, RulerWithoutDivisionsSnapsAndDrawsLikeOne) {
  SetRulerShown(1);
  SetSketchRulerUnits(1);
  SetRulerDivisions(5);
  SetSnapToRuler(1);
  BeginSketchDrawing();
  // Centimetres, 5 divisions: ticks every 2 mm (56.692 units).
  SkPoint p = {100, 100};
  SnapToRuler(&p);
  EXPECT_EQ(p.x, 113);
  EXPECT_EQ(p.y, 113);
  SetRulerDivisions(0);
  SkPoint q = {100, 100};
  SnapToRuler(&q);
  EXPECT_EQ(q.x, 0);  // one tick a centimetre: 0 is nearest
  SkPoint r = {200, 200};
  SnapToRuler(&r);
  EXPECT_EQ(r.x, 283);
  VokaDrawRecorderStart(0);
  RECT all = {0, 0, 800, 600};
  DrawRulers(&all);
  EndSketchDrawing();
  EXPECT_FALSE(VokaDrawRecorderTake().empty());
}

TEST(RulerTicks, LengthsHalveByLevel) {
  struct Case {
    int32_t level, percent;
  } cases[] = {{1, 100}, {2, 75}, {4, 56}, {8, 29}, {16, 14}};
  for (const Case& c : cases) EXPECT_EQ(RulerTickLength(c.level), c.percent) << c.level;
}

}  // namespace
