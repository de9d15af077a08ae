// Options > Pick Grid in the drawing program: the next press in the
// drawing aligns the grid to a dragged line or to a clicked bond, or moves
// only the grid's origin when it hits nothing; after it the tools work as
// before.
#include "core/drawing/drawing_layer.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/window_stack.h"

#include <cmath>

namespace {

constexpr int32_t kPickGrid = 1031, kSelectTool = 1000;

class GridPickProgram : public CanvasProgramTest {
 protected:
  GridSettings Grid() {
    GridSettings g{};
    WithSketchWindow(window_, [&](SketchWindowData* d) { g = d->grid; });
    return g;
  }
  SkPoint Virtual(POINT p) {
    SkPoint out{};
    WithSketchWindow(window_, [&](SketchWindowData*) {
      BeginSketchDrawing();
      QELLocalToVirtualPoint(&p);
      EndSketchDrawing();
      out = SkPoint{p.x, p.y};
    });
    return out;
  }
  static double Whole(int32_t fixed) { return fixed / 65536.0; }
  // The sine of the angle between the grid's vector and (dx, dy).
  static double Skew(const GridSettings& g, double dx, double dy) {
    double vx = Whole(g.gridVectorX), vy = Whole(g.gridVectorY);
    return std::fabs(vx * dy - vy * dx) / (std::hypot(vx, vy) * std::hypot(dx, dy));
  }
};

TEST_F(GridPickProgram, ABondClickedAlignsTheGridToItsDrawnEnds) {
  Tool(kSelectTool);
  ASSERT_EQ(Grid().gridPicked, 0);
  // A bond of the ring that is not vertical (the grid starts vertical).
  SkRealPoint a{}, b{};
  POINT middle{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; ring != nullptr && i < ring->itemCount; ++i) {
      if (ring->items[i].type != kObjBond || !ring->items[i].rec) continue;
      const SkBond* bond = SkRec<SkBond>(ring, i);
      SkRealPoint p = SkGetAtomXY(ring, bond->atom1), q = SkGetAtomXY(ring, bond->atom2);
      if (std::fabs(p.x - q.x) < 10) continue;
      a = p;
      b = q;
      SkPoint m = VirtualToDevicePoint(SkPoint{static_cast<int32_t>((p.x + q.x) / 2), static_cast<int32_t>((p.y + q.y) / 2)});
      middle = POINT{m.x, m.y};
      break;
    }
  });
  ASSERT_NE(a.x, b.x);
  Menu(kPickGrid);
  EXPECT_EQ(GetModalTool(), tid::kModalGridPick);
  Click(middle);
  GridSettings g = Grid();
  EXPECT_EQ(g.gridPicked, 1);
  EXPECT_LT(Skew(g, b.x - a.x, b.y - a.y), 0.01);
  // The vector runs rightwards, the length is the drawn bond's (a little
  // shorter than the atoms' distance where labels trim it, never longer).
  EXPECT_GT(g.gridVectorX, 0);
  EXPECT_LE(Whole(g.gridLength), std::hypot(b.x - a.x, b.y - a.y) + 1);
  EXPECT_GT(Whole(g.gridLength), std::hypot(b.x - a.x, b.y - a.y) * 0.5);
  EXPECT_EQ(GetModalTool(), 0) << "one pick per command";
}

TEST_F(GridPickProgram, ADraggedLineAlignsTheGridAndAClickOnNothingMovesOnlyTheOrigin) {
  ClearWindow();
  Tool(kSelectTool);
  // Dragged right to left: the vector still runs rightwards.
  POINT from = At(120, 60), to = At(-120, -20);
  Menu(kPickGrid);
  Drag(from, to);
  GridSettings g = Grid();
  SkPoint f = Virtual(from), t = Virtual(to);
  EXPECT_EQ(g.gridPicked, 1);
  EXPECT_NEAR(Whole(g.gridOriginX), f.x, 2);
  EXPECT_NEAR(Whole(g.gridOriginY), f.y, 2);
  EXPECT_GT(g.gridVectorX, 0);
  EXPECT_LT(Skew(g, t.x - f.x, t.y - f.y), 0.01);
  EXPECT_NEAR(Whole(g.gridLength), std::hypot(t.x - f.x, t.y - f.y), 3);
  EXPECT_EQ(GetModalTool(), 0);

  // A click on nothing: the origin moves there, the vector stays.
  POINT spot = At(-60, 90);
  Menu(kPickGrid);
  Click(spot);
  GridSettings moved = Grid();
  SkPoint s = Virtual(spot);
  EXPECT_NEAR(Whole(moved.gridOriginX), s.x, 2);
  EXPECT_NEAR(Whole(moved.gridOriginY), s.y, 2);
  EXPECT_EQ(moved.gridVectorX, g.gridVectorX);
  EXPECT_EQ(moved.gridVectorY, g.gridVectorY);

  // Without the command a drag selects and leaves the grid alone.
  Drag(At(100, 100), At(-100, -100));
  GridSettings after = Grid();
  EXPECT_EQ(after.gridOriginX, moved.gridOriginX);
  EXPECT_EQ(after.gridVectorX, moved.gridVectorX);
}

// A drag wider or higher than 50 units is a line; up to 50 it is a click
// where it was pressed. At this zoom (6917) a drag of nine pixels spans 50
// or 51 units by where it starts.
TEST_F(GridPickProgram, ADragOfFiftyUnitsIsAClickFiftyOneALine) {
  ClearWindow();
  Tool(kSelectTool);
  Menu(6917);
  struct Row {
    int fromX, toX;
    int32_t width;  // in units
    bool line;
  } rows[] = {{0, 9, 50, false}, {1, 10, 51, true}};
  for (const Row& r : rows) {
    POINT from = At(r.fromX, 40), to = At(r.toX, 40);
    SkPoint f = Virtual(from), t = Virtual(to);
    ASSERT_EQ(t.x - f.x, r.width) << "the zoom's scale changed";
    GridSettings before = Grid();
    Menu(kPickGrid);
    Drag(from, to);
    GridSettings g = Grid();
    EXPECT_NEAR(Whole(g.gridOriginX), f.x, 1) << r.width;
    EXPECT_NEAR(Whole(g.gridOriginY), f.y, 1) << r.width;
    if (r.line) {
      EXPECT_EQ(g.gridVectorY, 0) << "along the dragged line";
      EXPECT_NEAR(Whole(g.gridLength), r.width, 1);
    } else {
      EXPECT_EQ(g.gridVectorX, before.gridVectorX) << "a click keeps the vector";
      EXPECT_EQ(g.gridVectorY, before.gridVectorY);
    }
  }
}

}  // namespace
