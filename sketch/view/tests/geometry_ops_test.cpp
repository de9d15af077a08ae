// Geometry operations: the exact integer results the drawing and tools
// rely on, degenerate input, and the extents of arcs.
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/geometry_ops.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

bool Same(SkPoint a, SkPoint b) { return a.x == b.x && a.y == b.y; }
bool Same(const SkRect& a, const SkRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GeometryOps, SnapAngleGoesToTheNearestStep) {
  EXPECT_NEAR(SnapAngle(0.30, 15), 0.2617993878, 1e-9);
  EXPECT_NEAR(SnapAngle(-0.40, 15), -0.5235987756, 1e-9);
  // An exact half step goes toward zero.
  EXPECT_NEAR(SnapAngle(DegToRad(7.5), 15), 0.0, 1e-9);
  EXPECT_NEAR(SnapDirectionAngle(100, 100, 45), DegToRad(45), 1e-9);
}

TEST(GeometryOps, MapPointRoundsHalfAwayFromZeroAndKeepsFlatAxes) {
  struct Case {
    SkPoint p;
    SkRect from, to;
    SkPoint want;
  } cases[] = {
      {{5, 5}, {0, 0, 10, 10}, {0, 0, 3, 3}, {2, 2}},
      {{-5, -5}, {0, 0, 10, 10}, {0, 0, 3, 3}, {-2, -2}},
      {{10, 0}, {0, 0, 10, 10}, {100, 100, 200, 300}, {200, 100}},
      // A flat source keeps that coordinate as it is.
      {{7, 9}, {0, 5, 10, 5}, {0, 0, 20, 40}, {14, 9}},
      // Far coordinates do not wrap.
      {{30000, 30000}, {0, 0, 30000, 30000}, {0, 0, 300000, 300000}, {300000, 300000}},
  };
  for (const Case& c : cases) {
    SkPoint p = c.p;
    MapPointBetweenRects(&p, c.from, c.to);
    EXPECT_TRUE(Same(p, c.want)) << p.x << "," << p.y;
  }
}

TEST(GeometryOps, RectFixAspectShrinksTheLongerSideEvenly) {
  SkRect r = {0, 0, 100, 400};
  RectFixAspect(&r, {0, 0, 100, 100});
  EXPECT_TRUE(Same(r, {0, 150, 100, 250}));
  SkRect wide = {0, 0, 400, 100};
  RectFixAspect(&wide, {0, 0, 100, 100});
  EXPECT_TRUE(Same(wide, {150, 0, 250, 100}));
  // An empty reference leaves the rectangle alone.
  SkRect keep = {0, 0, 100, 400};
  RectFixAspect(&keep, {5, 5, 5, 5});
  EXPECT_TRUE(Same(keep, {0, 0, 100, 400}));
}

TEST(GeometryOps, SegmentIntersectionNeedsACrossingInsideBoth) {
  SkPoint at = {-1, -1};
  EXPECT_EQ(SegmentIntersection({0, 0}, {100, 100}, {0, 100}, {100, 0}, &at), 1);
  EXPECT_TRUE(Same(at, {50, 50}));
  SkPoint untouched = {-7, -7};
  EXPECT_EQ(SegmentIntersection({0, 0}, {100, 0}, {100, 0}, {100, 100}, &untouched), 0);
  EXPECT_EQ(SegmentIntersection({0, 0}, {100, 0}, {0, 10}, {100, 10}, &untouched), 0);
  EXPECT_TRUE(Same(untouched, {-7, -7}));
  // Long segments are halved, not overflowed: the crossing is found to a
  // thousandth of the second segment.
  EXPECT_EQ(SegmentIntersection({-1000000, 0}, {1000000, 0}, {0, -1000000}, {0, 1000000}, &at), 1);
  EXPECT_EQ(at.x, 0);
  EXPECT_LE(std::abs(at.y), 2000);
}

TEST(GeometryOps, ArcCentreFromSagitta) {
  SkPoint c = {0, 0};
  int32_t r = 0;
  int chord = ArcCenterFromSagitta({0, 0}, {100, 100}, {100, 0}, &c, &r);
  EXPECT_EQ(r, 100);
  EXPECT_NE(chord, 0);
  // No sagitta, or a circle too flat, writes nothing.
  SkPoint keep = {9, 9};
  int32_t kr = 9;
  EXPECT_EQ(ArcCenterFromSagitta({0, 0}, {100, 0}, {100, 0}, &keep, &kr), 0);
  EXPECT_EQ(ArcCenterFromSagitta({0, 0}, {20000, 1}, {20000, 0}, &keep, &kr), 0);
  EXPECT_TRUE(Same(keep, {9, 9}));
  EXPECT_EQ(kr, 9);
  // A half circle over a chord of 200: radius 100, centre at the chord's middle.
  EXPECT_NE(ArcCenterFromChord({0, 0}, {200, 0}, {100, -100}, &c, &r), 0);
  EXPECT_EQ(r, 100);
  EXPECT_TRUE(Same(c, {100, 0}));
}

TEST(GeometryOps, SidesProjectionsAndReflections) {
  EXPECT_EQ(PointSideOfLine({50, 0}, {0, 0}, {100, 0}), 0);
  EXPECT_EQ(PointSideOfLine({50, 10}, {0, 0}, {100, 0}), -1);
  EXPECT_EQ(PointSideOfLine({50, -10}, {0, 0}, {100, 0}), 1);
  SkPoint foot;
  ProjectPointOnLine({30, 70}, {0, 0}, {100, 0}, &foot);
  EXPECT_TRUE(Same(foot, {30, 0}));
  ProjectPointOnLine({0, 100}, {0, 0}, {1000, 1000}, &foot);
  EXPECT_TRUE(Same(foot, {50, 50}));
  ProjectPointOnLine({5, 5}, {3, 4}, {3, 4}, &foot);
  EXPECT_TRUE(Same(foot, {3, 4}));
  double x = 10, y = 30;
  ReflectPointInLine(&x, &y, 0, 0, 100, 100);
  EXPECT_DOUBLE_EQ(x, 30);
  EXPECT_DOUBLE_EQ(y, 10);
  x = 10, y = 30;
  ReflectPointInLine(&x, &y, 5, 5, 5, 5);  // no line: unchanged
  EXPECT_DOUBLE_EQ(x, 10);
  SkPoint off = {1, 1};
  OffsetPerpendicular({0, 0}, {0, 0}, {5, 5}, 10, &off);
  EXPECT_TRUE(Same(off, {1, 1}));
  OffsetPerpendicular({0, 0}, {100, 0}, {50, 0}, 10, &off);
  EXPECT_TRUE(Same(off, {50, 10}));
}

TEST(GeometryOps, PolarOffsetsTruncateAndAnglesRunCounterClockwise) {
  EXPECT_TRUE(Same(PolarOffset({0, 0}, DegToRad(90), 100), {0, -100}));
  EXPECT_TRUE(Same(PolarOffset({0, 0}, DegToRad(45), 100), {70, -70}));
  EXPECT_NEAR(VectorAngle({0, 0}, {0, 100}), DegToRad(270), 1e-9);
  EXPECT_NEAR(VectorAngle({0, 0}, {100, 0}), 0.0, 1e-12);
  SkRect r = {0, 0, 200, 100};
  int32_t tenths = 0;
  // Straight up is 90 degrees less a trace (2 pi is 6.283185308), and
  // the tenths truncate.
  EXPECT_EQ(RectCenterAngle(r, &tenths, {100, -50}), 899);
  EXPECT_EQ(tenths, 899);
  EXPECT_EQ(RectCenterAngle(r, &tenths, {100, 250}), 2700);
  EXPECT_TRUE(Same(DPointToPoint({-2.7, 2.7}), {-2, 2}));
  EXPECT_TRUE(Same(DPointToPoint({1e12, -1e12}), {INT32_MAX, INT32_MIN}));
}

TEST(GeometryOps, ArcDraggedOutByTheUserInEachQuadrant) {
  SkRect drag = {0, 0, 99, 49};  // 100 wide, 50 high
  SkPoint anchor = {500, 500};
  struct Case {
    SkPoint p;
    int quadrant;
    SkPoint first, second;
  } cases[] = {
      {{600, 550}, 1, {400, 500}, {600, 600}},
      {{600, 450}, 2, {400, 400}, {600, 500}},
      {{400, 450}, 3, {400, 400}, {600, 500}},
      {{400, 550}, 4, {400, 500}, {600, 600}},
  };
  for (const Case& c : cases) {
    SkPoint out[2];
    EXPECT_EQ(EllipticArcFromDrag(drag, out, anchor, c.p), c.quadrant);
    EXPECT_TRUE(Same(out[0], c.first)) << c.quadrant << ": " << out[0].x << "," << out[0].y;
    EXPECT_TRUE(Same(out[1], c.second)) << c.quadrant << ": " << out[1].x << "," << out[1].y;
  }
}

class ArcBounds : public ::testing::Test {
 protected:
  SketchHolder s_{NewSketch(16)};
};

TEST_F(ArcBounds, EllipticArcExtentFollowsTheWayRound) {
  SkRect box = {0, 0, 200, 200};  // centre (100, 100)
  // From the top (quadrant 1/4 border) counter-clockwise to the left:
  // start at the right end going up over the top to the left end.
  int32_t a = AddArcObj(s_, box, {200, 100}, {0, 100}, 0);
  ASSERT_GE(a, 0);
  SkRect r;
  CalcEllipticArcBounds(s_, a, &r);
  EXPECT_TRUE(Same(r, {0, 0, 200, 100})) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  // The reversed kind runs from the second control point to the first:
  // under the bottom (the factory stores the ends swapped for it).
  int32_t b = AddArcObj(s_, box, {0, 100}, {200, 100}, 1);
  CalcEllipticArcBounds(s_, b, &r);
  EXPECT_TRUE(Same(r, {0, 100, 200, 200})) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  // Both ends in one quadrant, short way: the box of the ends.
  int32_t c = AddArcObj(s_, box, {190, 60}, {140, 10}, 0);
  CalcEllipticArcBounds(s_, c, &r);
  EXPECT_TRUE(Same(r, {140, 10, 190, 60}));
  // An end far outside the ellipse gives the whole rectangle.
  int32_t d = AddArcObj(s_, box, {900, 900}, {140, 10}, 0);
  CalcEllipticArcBounds(s_, d, &r);
  EXPECT_TRUE(Same(r, box));
}

TEST_F(ArcBounds, CircularArcExtentTakesTheCircleSideItPasses) {
  // A circle of radius 100 around (100, 100); ends right and left, the
  // middle at the top: the arc passes the top extreme.
  SkPoint pts[3] = {{200, 100}, {0, 100}, {100, 0}};
  int32_t a = AddCircArcObj(s_, pts, {0, 0, 200, 200});
  ASSERT_GE(a, 0);
  SkRect r;
  CalcCircArcBounds(s_, a, &r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 200);
  EXPECT_LE(r.bottom, 100);
  // Ends in one quadrant with the middle between them: the ends' box.
  SkPoint small[3] = {{200, 95}, {105, 0}, {170, 30}};
  int32_t b = AddCircArcObj(s_, small, {0, 0, 200, 200});
  CalcCircArcBounds(s_, b, &r);
  EXPECT_TRUE(Same(r, {105, 0, 200, 95})) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
}

TEST_F(ArcBounds, ArcEndQuadrantReadsTheArcsControlPoints) {
  struct Case {
    SkPoint a, b;
    int kind;
  } cases[] = {{{0, 0}, {100, 100}, 1}, {{0, 100}, {100, 0}, 2}, {{100, 100}, {0, 0}, 3},
               {{100, 0}, {0, 100}, 4}, {{0, 0}, {0, 0}, 3}};
  for (const Case& c : cases) {
    int32_t i = AddArcObj(s_, {0, 0, 100, 100}, c.a, c.b, 0);
    EXPECT_EQ(ArcEndQuadrant(s_, i), c.kind);
  }
}

}  // namespace
