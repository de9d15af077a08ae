// The click-by-click polygon and continuous line, the elliptical arc and
// the S-curve bands, through the tool dispatch with agent mouse input.
#include "sketch/tools/shape_bands.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_action.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <vector>

namespace {

// Drives the band tools with scripted mouse input and checks the objects, control points and undo
// state they leave behind. Clicks and DragWith store the tool id in the window data, queue the
// mouse script and then call DoToolAction; the script has to be in place first, because the tool
// reads it while that call runs. Points reads the result back for comparison. Plain geometry tests
// for the arc box and the S-curve work without a window, and the last test compares window pixels
// around an XOR line.
class ShapeBands : public CanvasTest {
 protected:
  void Clicks(int32_t tool, SkPoint press, const std::vector<SkPoint>& clicks, bool doubleClick) {
    window.data()->toolId = tool;
    mouse.PressAndClick(press, clicks, doubleClick);
    DoToolAction(sketch(), tool, tool, 0, 0, 0, 0);
  }
  void DragWith(int32_t tool, SkPoint press, const std::vector<SkPoint>& track) {
    window.data()->toolId = tool;
    mouse.PressAndDrag(press, track);
    DoToolAction(sketch(), tool, tool, 0, 0, 0, 0);
  }
  std::vector<SkPoint> Points(int32_t item) {
    std::vector<SkPoint> v;
    // Control points are numbered from 1 up to and including the count, while the vector returned
    // here starts at 0, so control point 1 is v[0].
    for (int32_t k = 1; k <= GetObjPointCount(sketch(), item); ++k) {
      SkPoint p{};
      GetObjCtrlPoint(sketch(), item, k, &p);
      v.push_back(p);
    }
    return v;
  }
};

bool Same(SkPoint a, SkPoint b) { return a.x == b.x && a.y == b.y; }

TEST_F(ShapeBands, PolygonClosedOnItsFirstVertexDoesNotRepeatIt) {
  Highlight(0);
  // The last click is one unit off the press in x and y, close enough to close the polygon. It is
  // not stored as a vertex, so the press and three clicks give three points.
  Clicks(1006, {100, 100}, {{500, 100}, {500, 400}, {101, 101}}, false);
  ASSERT_EQ(Live(kObjPolygon), 1);
  int32_t p = First(kObjPolygon);
  std::vector<SkPoint> v = Points(p);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_TRUE(Same(v[0], {100, 100}));
  EXPECT_TRUE(Same(v[1], {500, 100}));
  EXPECT_TRUE(Same(v[2], {500, 400}));
  // Polygons end selected even with the highlight setting off.
  EXPECT_TRUE(sketch()->items[p].flags & kItemSelected);
  EXPECT_TRUE(HasUndoSnapshot());
}

TEST_F(ShapeBands, APolygonClosesWithinThreeHandleUnitsOfItsFirstVertex) {
  const int32_t reach = 3 * GetHandleUnit();
  // With a unit of zero the first row's closing click would fall exactly on the press, and the
  // edge of the reach would not be tested.
  ASSERT_GT(reach, 0);
  struct Row {
    const char* what;
    int32_t offset;
    size_t vertices;
  } rows[] = {{"at the edge of the handle", reach, 3}, {"one unit beyond", reach + 1, 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The tool change after a polygon sizes the unit from this window's
    // font; every row measures against the unit the reach was taken from.
    ResetHandleUnitForTest();
    // A double click ends a polygon left open; the last click then stays a vertex.
    Clicks(1006, {100, 100}, {{500, 100}, {500, 400}, {100 + r.offset, 100}}, true);
    ASSERT_EQ(Live(kObjPolygon), 1);
    int32_t p = First(kObjPolygon);
    EXPECT_EQ(Points(p).size(), r.vertices);
    // The polygon is removed before the next row, so that row's count of one and its First lookup
    // refer to its own polygon.
    DeleteObj(sketch(), p);
    CompactSketch(sketch(), 1);
  }
}

TEST_F(ShapeBands, DoubleClickEndsAContinuousLineAtTheLastClick) {
  // The press and three clicks give four points. The double click ends the line without adding its
  // position a second time.
  Clicks(1009, {100, 100}, {{400, 100}, {400, 300}, {700, 300}}, true);
  ASSERT_EQ(Live(kObjSpline), 1);
  std::vector<SkPoint> v = Points(First(kObjSpline));
  ASSERT_EQ(v.size(), 4u);
  EXPECT_TRUE(Same(v[3], {700, 300}));
}

TEST_F(ShapeBands, DoubleClickEndsAPolygonOpenOnTheLastClick) {
  Clicks(1006, {100, 100}, {{400, 100}, {400, 300}}, true);
  ASSERT_EQ(Live(kObjPolygon), 1);
  EXPECT_EQ(Points(First(kObjPolygon)).size(), 3u);
}

TEST_F(ShapeBands, OneVertexMakesNothing) {
  for (int32_t tool : {1006, 1009}) {
    Clicks(tool, {100, 100}, {}, false);
    EXPECT_EQ(sketch()->itemCount, 0) << tool;
    EXPECT_FALSE(HasUndoSnapshot()) << tool;
  }
}

TEST_F(ShapeBands, AContinuousLineFromAFreeLineEndJoinsIt) {
  SetSnapToObject(1);
  AddLineObj(sketch(), {100, 100, 400, 100});
  // The press is one unit off the line's end at (400, 100) and is taken as that end. The two
  // points of the line plus the two clicks make four, not five, and the item count of one shows
  // that the line keeps no slot of its own.
  Clicks(1009, {401, 101}, {{400, 400}, {700, 400}}, true);
  ASSERT_EQ(Live(kObjLine), 0);
  ASSERT_EQ(Live(kObjSpline), 1);
  EXPECT_EQ(Points(First(kObjSpline)).size(), 4u);
  EXPECT_EQ(sketch()->itemCount, 1);
}

TEST(ArcBandGeometry, QuadrantAndEllipseBoxFollowTheMousePosition) {
  // Type 1 is right and below the press, 2 right and above, 3 left and above, 4 left and below.
  // The box spans the whole ellipse, about twice the dragged quadrant. For the mouse at (1200,
  // 1100), W is 201 and H is 101, so left is 1000 - 201 = 799 and bottom is 1100 + 101 = 1201. The
  // row with the mouse on the press gives type 3: a zero offset counts as left and above.
  struct Case {
    SkPoint mouse;
    int32_t type;
    SkRect box;
  };
  // Press at (1000, 1000); W and H are inclusive extents.
  const Case cases[] = {
      {{1200, 1100}, 1, {799, 1000, 1200, 1201}},
      {{1200, 900}, 2, {799, 798, 1200, 1001}},
      {{1000, 1000}, 3, {1000, 999, 1001, 1000}},
      {{800, 900}, 3, {800, 799, 1201, 1000}},
      {{800, 1100}, 4, {799, 1000, 1201, 1202}},
  };
  for (const Case& c : cases) {
    SkRect box{};
    EXPECT_EQ(ArcBandGeometry({1000, 1000}, c.mouse, &box), c.type) << c.mouse.x << "," << c.mouse.y;
    EXPECT_EQ(box.left, c.box.left) << c.type;
    EXPECT_EQ(box.top, c.box.top) << c.type;
    EXPECT_EQ(box.right, c.box.right) << c.type;
    EXPECT_EQ(box.bottom, c.box.bottom) << c.type;
  }
}

TEST_F(ShapeBands, ArcDragMakesAQuarterEllipseWithItsEndsOnTheAxes) {
  // A click makes no arc.
  DragWith(1131, {200, 200}, {{200, 200}});
  EXPECT_EQ(Live(kObjArc), 0);
  DragWith(1008, {1000, 1000}, {{1100, 1050}, {1300, 1200}});
  ASSERT_EQ(Live(kObjArc), 1);
  int32_t a = First(kObjArc);
  auto* g = SkRec<SkGraphicRec>(sketch(), a);
  EXPECT_EQ(g->arcKind, 1);
  // Type 1: control point 1 the release point, 2 the press point (both as
  // the grid took them), and the ellipse box is the band's.
  SkPoint release = g->arcEnds[0], press = g->arcEnds[1];
  EXPECT_NEAR(release.x, 1300, 50);
  EXPECT_NEAR(press.x, 1000, 50);
  SkRect box{};
  // The box is worked out again from the stored ends, not from the scripted mouse points, so the
  // four sides can be compared exactly even where the grid moved the ends.
  EXPECT_EQ(ArcBandGeometry(press, release, &box), 1);
  EXPECT_EQ(g->geom.left, box.left);
  EXPECT_EQ(g->geom.top, box.top);
  EXPECT_EQ(g->geom.right, box.right);
  EXPECT_EQ(g->geom.bottom, box.bottom);
}

TEST(SCurvePoints, BulgesLieOnOppositeSidesAQuarterIn) {
  // Just the two ends are filled in; the call supplies p[1] and p[2]. On a chord of 400 they lie
  // 100 and 300 along it and 100 off it. Which side comes first is left open, but the two must be
  // opposite.
  POINT p[4] = {{0, 0}, {0, 0}, {0, 0}, {400, 0}};
  ComputeSCurvePoints(p);
  EXPECT_EQ(p[1].x, 100);
  EXPECT_EQ(std::abs(p[1].y), 100);
  EXPECT_EQ(p[2].x, 300);
  EXPECT_EQ(p[2].y, -p[1].y);
}

TEST_F(ShapeBands, SCurveNeedsMoreThanAHundredUnits) {
  // The release is 70 across and 70 down from the press, a straight distance of about 99. It is
  // too short although the two offsets add up to 140.
  DragWith(1112, {100, 100}, {{150, 150}, {170, 170}});
  EXPECT_EQ(sketch()->itemCount, 0);
  EXPECT_FALSE(HasUndoSnapshot());
  // Exactly a hundred units is still too short.
  DragWith(1112, {100, 100}, {{160, 100}, {200, 100}});
  EXPECT_EQ(sketch()->itemCount, 0);
  DragWith(1112, {100, 100}, {{300, 100}, {500, 100}});
  ASSERT_EQ(Live(kObjSmoothSpline), 1);
  std::vector<SkPoint> v = Points(First(kObjSmoothSpline));
  ASSERT_EQ(v.size(), 4u);
  EXPECT_TRUE(Same(v[0], {100, 100}));
  EXPECT_TRUE(Same(v[3], {500, 100}));
  // The chord runs from x = 100 to x = 500, so a quarter of its 400 units puts the bulges at 100 +
  // 100 and 500 - 100.
  EXPECT_EQ(v[1].x, 200);
  EXPECT_EQ(v[2].x, 400);
  // One unit more makes a curve.
  DragWith(1112, {100, 300}, {{160, 300}, {201, 300}});
  EXPECT_EQ(Live(kObjSmoothSpline), 2);
}

TEST_F(ShapeBands, XorLineShowsOnTheWindowAndASecondCallTakesItAway) {
  HWND w = window.record()->window;
  auto pixels = [w] {
    HDC dc = GetDC(w);
    std::vector<COLORREF> out;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(w, dc);
    return out;
  };
  std::vector<COLORREF> blank = pixels();
  BeginSketchDrawing();
  QELRubberBand(1);
  XorLine({10, 10}, {110, 50});
  std::vector<COLORREF> shown = pixels();
  // XOR restores a pixel when the same line is drawn over it again, so both calls need identical
  // end points and the same rubber band mode.
  XorLine({10, 10}, {110, 50});
  QELRubberBand(0);
  EndSketchDrawing();
  // Without this check the test would also pass if neither call drew anything.
  EXPECT_NE(shown, blank);
  EXPECT_EQ(pixels(), blank);
}

}  // namespace
