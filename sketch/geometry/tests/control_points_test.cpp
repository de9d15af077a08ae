// Point arrays and the bounds of the curves through them.
#include "sketch/geometry/control_points.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QELGlobalHandle Points(const std::vector<SkPoint>& pts) {
  QELGlobalHandle h = NewPointArray(static_cast<int32_t>(pts.size()));
  SkPoint* p = LockObjPoints(h, nullptr);
  for (size_t k = 0; k < pts.size(); ++k) p[k] = pts[k];
  QELGlobalUnlock(h);
  return h;
}

TEST(PolyBounds, ClosedCurveBulgesBeyondItsPointsOpenOneEndsAtThem) {
  SketchHolder s(NewSketch(4));
  const std::vector<SkPoint> square = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  int32_t poly = AddPolylineObj(s, 1, Points(square));
  int32_t spline = AddPolylineObj(s, 0, Points({{0, 0}, {500, 500}, {1000, 0}}));
  ASSERT_GE(poly, 0);
  ASSERT_GE(spline, 0);
  SkRect r;
  ASSERT_EQ(GetPolyBounds(s, poly, &r), 1);
  // The closed curve through the corners swings outside the square.
  EXPECT_LT(r.left, 0);
  EXPECT_GT(r.right, 1000);
  ASSERT_EQ(GetPolyBounds(s, spline, &r), 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 1000);
  EXPECT_LE(r.top, 0);
  EXPECT_GE(r.bottom, 500);
}

TEST(PolyBounds, TwoPointsGiveTheirRectangleItemsWithoutPointsNothing) {
  SketchHolder s(NewSketch(4));
  int32_t line = AddPolylineObj(s, 0, Points({{10, 20}, {-30, 40}}));
  int32_t rect = AddRectObj(s, {0, 0, 5, 5});
  SkRect r = {1, 2, 3, 4};
  ASSERT_EQ(GetPolyBounds(s, line, &r), 1);
  EXPECT_EQ(r.left, -30);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 40);
  EXPECT_EQ(GetPolyBounds(s, rect, &r), 0);
}

TEST(PointArrays, DeleteAtClampsAndLockRemembersOneArray) {
  SketchHolder s(NewSketch(4));
  int32_t poly = AddPolylineObj(s, 1, Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_EQ(DeletePolyPointAt(s, poly, 99), 1);
  ASSERT_EQ(GetObjPointCount(s, poly), 3);
  EXPECT_EQ(GetPolyPoint(s, poly, 2).x, 10);
  EXPECT_EQ(DeletePolyPointAt(s, poly, 0), 0);  // a triangle keeps its points
  SkPoint* p = LockObjPoints(s, poly);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[1].x, 10);
  UnlockObjPoints();
  UnlockObjPoints();  // a second unlock does nothing
  EXPECT_EQ(LockObjPoints(s, -1), nullptr);
}

// A spline never loses its last two points and never grows at its end:
// inserting after its last point puts the new one between the last two.
TEST(ControlPoints, ASplineKeepsTwoPointsAndGrowsInside) {
  SketchHolder s(NewSketch(2));
  int32_t spline = AddPolylineObj(s, 0, Points({{0, 0}, {100, 40}}));
  ASSERT_EQ(s->items[spline].type, kObjSpline);
  EXPECT_EQ(DeletePolyPoint(s, spline, 1), 0);
  EXPECT_EQ(InsertPolyPointAfter(s, spline, 1), 1);
  ASSERT_EQ(GetObjPointCount(s, spline), 3);
  EXPECT_EQ(GetPolyPoint(s, spline, 1).x, 50);
  EXPECT_EQ(GetPolyPoint(s, spline, 1).y, 20);
  EXPECT_EQ(GetPolyPoint(s, spline, 2).x, 100);
}

// A circular arc drawn straight (its points in a line, or its centre on
// its third point) shows two control points, a curved one three.
TEST(ControlPoints, AStraightCircularArcHasTwoControlPoints) {
  struct Case {
    int32_t plus;
    SkPoint centre;
    int32_t want;
  } cases[] = {{0, {50, 100}, 3}, {1, {50, 100}, 2}, {0, {100, 0}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    SketchHolder s(NewSketch(2));
    SkGraphicRec rec{};
    rec.plusFlag = c.plus;
    rec.corner = c.centre;
    rec.circArc[0] = {0, 0};
    rec.circArc[1] = {50, -20};
    rec.circArc[2] = {100, 0};
    int32_t arc = AddCircArcObj(s, rec);
    EXPECT_EQ(GetObjNumCtrlPoints(s, arc), c.want);
  }
}

}  // namespace
