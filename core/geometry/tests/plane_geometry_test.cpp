#include "core/geometry/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool Eq(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

TEST(PlaneGeometry, PointAlongLineRoundsSymmetrically) {
  struct Case {
    POINT p1;
    int32_t d;
    POINT p2;
    POINT want;
  } cases[] = {
      {{0, 0}, 2, {3, 4}, {1, 2}},     // 1.2, 1.6
      {{0, 0}, 2, {-3, -4}, {-1, -2}},
      {{5, 5}, 7, {5, 5}, {5, 5}},     // no direction: p1
      {{0, 0}, 10, {100, 0}, {10, 0}},
      {{0, 0}, -5, {0, 10}, {0, -5}},
  };
  for (const Case& c : cases) {
    POINT out;
    PointAlongLine(c.p1, c.d, c.p2, &out);
    EXPECT_TRUE(Eq(out, c.want)) << out.x << "," << out.y;
  }
}

TEST(PlaneGeometry, PerpendicularTurnsAQuarter) {
  POINT out;
  PointPerpendicularToLine({0, 0}, 2, {10, 0}, &out);
  EXPECT_TRUE(Eq(out, {0, -2}));
  PointPerpendicularToLine({3, 3}, 2, {3, 3}, &out);
  EXPECT_TRUE(Eq(out, {3, 3}));
}

TEST(PlaneGeometry, DistancesStayRightBeyondThirtyTwoBitSquares) {
  EXPECT_EQ(XYDistance(0, 0, 3, 4), 5);
  EXPECT_EQ(XYDistance(0, 0, 1, 1), 1);  // truncated
  // 50000^2 leaves 32 bits; the distance must still be right.
  EXPECT_EQ(XYDistance(0, 0, 50000, 0), 50000);
  EXPECT_EQ(XYDistance(-100000, -100000, 100000, 100000), 282842);
  EXPECT_EQ(PointDistance({INT32_MIN, 0}, {INT32_MAX, 0}), INT32_MAX);
  EXPECT_DOUBLE_EQ(PointDistanceReal({0, 0}, {1, 1}), std::sqrt(2.0));
  EXPECT_EQ(QELIntAbs(-7), 7);
  EXPECT_EQ(QELIntAbs(INT32_MIN), INT32_MAX);
}

TEST(PlaneGeometry, SidesAndCrossings) {
  EXPECT_EQ(SegmentSides({0, 0}, {10, 0}, {1, 0}, {5, 0}), 0);
  EXPECT_EQ(SegmentSides({0, 0}, {10, 0}, {1, 1}, {5, 2}), -1);
  EXPECT_EQ(SegmentSides({0, 0}, {10, 0}, {1, 1}, {5, -2}), 1);
  EXPECT_EQ(SegmentSides({0, 0}, {10, 0}, {1, 0}, {5, 2}), 1);
  EXPECT_EQ(SegmentsCross({0, 0}, {10, 10}, {0, 10}, {10, 0}), 1);
  EXPECT_EQ(SegmentsCross({0, 0}, {4, 4}, {6, 0}, {10, -4}), 0);
  // Far coordinates: the cross products need 64 bits.
  EXPECT_EQ(SegmentsCross({-2000000000, -2000000000}, {2000000000, 2000000000},
                          {-2000000000, 2000000000}, {2000000000, -2000000000}),
            1);
}

TEST(PlaneGeometry, PointInPolygonCountsVerticesOnTheRayOnce) {
  // A diamond: the ray from its centre passes through the right vertex,
  // whose neighbours lie on opposite sides.
  POINT diamond[] = {{0, -10}, {10, 0}, {0, 10}, {-10, 0}};
  EXPECT_EQ(PointInPolygon({0, 0}, diamond, 4), 1);
  EXPECT_EQ(PointInPolygon({-20, 0}, diamond, 4), 0);
  // A notch whose tip touches the ray from the side: both neighbours above.
  POINT notch[] = {{0, 0}, {20, 0}, {20, 20}, {15, 20}, {10, 10}, {5, 20}, {0, 20}};
  EXPECT_EQ(PointInPolygon({2, 10}, notch, 7), 1);
  EXPECT_EQ(PointInPolygon({12, 15}, notch, 7), 0);
  // On the line of a horizontal edge but right of the polygon.
  POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_EQ(PointInPolygon({20, 0}, square, 4), 0);
  EXPECT_EQ(PointInPolygon({5, 5}, square, 4), 1);
  EXPECT_EQ(XYInPolygon(5, 5, square, 2), 0);
  EXPECT_EQ(XYInPolygon(5, 5, nullptr, 4), 0);
  // The ray ends at x = 32767: an edge on it still counts, an edge past it
  // is never reached.
  POINT reaching[] = {{0, 0}, {32767, 0}, {32767, 100}, {0, 100}};
  POINT beyond[] = {{0, 0}, {32768, 0}, {32768, 100}, {0, 100}};
  EXPECT_EQ(PointInPolygon({100, 50}, reaching, 4), 1);
  EXPECT_EQ(PointInPolygon({100, 50}, beyond, 4), 0);
}

TEST(PlaneGeometry, RectanglesAgainstPolygons) {
  POINT square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  RECT inside = {10, 10, 20, 20}, around = {-10, -10, 200, 200}, apart = {300, 300, 310, 310};
  EXPECT_EQ(RectInPolygon(&inside, square, 4), 1);
  EXPECT_EQ(RectInPolygon(&around, square, 4), 0);
  EXPECT_EQ(RectTouchesPolygon(&inside, square, 4), 1);
  EXPECT_EQ(RectTouchesPolygon(&around, square, 4), 1);  // vertices inside it
  EXPECT_EQ(RectTouchesPolygon(&apart, square, 4), 0);
  EXPECT_EQ(RectTouchesPolygon(nullptr, square, 4), 0);
  EXPECT_EQ(RectTouchesPolygon(&inside, square, 2), 0);
}

TEST(PlaneGeometry, RectanglesAgainstRectangles) {
  RECT a = {0, 0, 10, 10}, b = {10, 0, 20, 10}, c = {11, 0, 20, 10};
  EXPECT_EQ(QELRectsOverlap(&a, &b), 1);  // share a column
  EXPECT_EQ(QELRectsOverlap(&a, &c), 0);
  RECT inner = {2, 2, 10, 10};
  EXPECT_EQ(QELRectInRect(&inner, &a), 1);
  EXPECT_EQ(QELRectInRect(&a, &inner), 0);
  EXPECT_EQ(QELXYInRect(10, 10, &a), 1);  // right column and bottom row included
  EXPECT_EQ(QELXYInRect(11, 10, &a), 0);
}

TEST(PlaneGeometry, InceptLine) {
  RECT r = {10, 10, 20, 20};
  EXPECT_EQ(QELInceptLine(&r, 0, 15, 30, 15), 1);
  EXPECT_EQ(QELInceptLine(&r, 0, 0, 5, 30), 0);
  // The line through the segment would cross, but the segment stops short.
  EXPECT_EQ(QELInceptLine(&r, 0, 0, 5, 5), 0);
  EXPECT_EQ(QELInceptLine(&r, 0, 30, 30, 25), 0);  // passes below
}

TEST(PlaneGeometry, Ovals) {
  RECT r = {0, 0, 100, 50};
  EXPECT_LE(OvalFocalExcess({50, 25}, &r), 0);
  EXPECT_GT(OvalFocalExcess({0, 0}, &r), 0);
  EXPECT_EQ(PointInOval({50, 25}, &r), 1);
  EXPECT_EQ(PointInOval({2, 2}, &r), 0);
  POINT out;
  RECT flat = {0, 10, 100, 10};  // one pixel high
  OvalPointToward(&flat, {500, 500}, &out);
  POINT centre = {49, 10};
  EXPECT_EQ(out.y, centre.y);
  RECT circle = {0, 0, 100, 100};
  OvalPointToward(&circle, {1000, 49}, &out);
  // Centre (50, 50), radius 50 once the last pixel is taken off.
  EXPECT_EQ(out.x, 100);
  EXPECT_EQ(out.y, 50);
}

}  // namespace
