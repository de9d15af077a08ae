// Point arrays and the bounds of the curves through them.
#include "sketch/geometry/control_points.h"
#include "sketch/geometry/point_array.h"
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

}  // namespace
