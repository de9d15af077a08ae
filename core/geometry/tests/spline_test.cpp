#include "core/geometry/spline_table.h"
#include "core/geometry/splines.h"

#include "core/drawing/drawing_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(SplineTable, FirstValuesAndLimits) {
  const float* t = SplineFactorTable();
  struct Run {
    int base;
    std::vector<double> first;
    double limit;
  } runs[] = {
      {0, {0, 0.25, 0.266667, 0.267857}, 0.267949},
      {51, {4, 3.75, 3.733333, 3.732143}, 3.732051},
      {102, {0.25, -0.066667, 0.017857, -0.004785}, 0},
      {153, {-1, 0.5, 0.2, 0.285714, 0.263158}, 0.267949},
      {204, {6, 3, 3.6, 3.428571, 3.473684}, 3.464102},
  };
  for (const Run& r : runs) {
    for (size_t i = 0; i < r.first.size(); ++i)
      EXPECT_NEAR(t[r.base + i], r.first[i], 1.01e-6) << r.base + i;
    EXPECT_NEAR(t[r.base + 50], r.limit, 1.01e-6) << r.base;
  }
  for (int i = 10; i < 51; ++i) EXPECT_EQ(t[102 + i], 0.0f) << i;
  uint8_t bytes[4 * kSplineFactorCount];
  SplineFactorBytes(bytes);
  EXPECT_EQ(sizeof bytes, 1020u);
  float d0;
  uint32_t bits = uint32_t(bytes[204]) | uint32_t(bytes[205]) << 8 | uint32_t(bytes[206]) << 16 |
                  uint32_t(bytes[207]) << 24;
  std::memcpy(&d0, &bits, 4);
  EXPECT_EQ(d0, 4.0f);
}

// A white 200 x 200 bitmap as the drawing layer's target.
class SplineDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(0);
    bm_ = CreateBitmap(200, 200, 1, 32, nullptr);
    old_ = SelectObject(dc_, bm_);
    PatBlt(dc_, 0, 0, 200, 200, WHITENESS);
    QELSetTargetDC(dc_);
  }
  void TearDown() override {
    QELClearTarget();
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
  }
  bool Ink(int x, int y, int slack = 1) {
    for (int dy = -slack; dy <= slack; ++dy)
      for (int dx = -slack; dx <= slack; ++dx)
        if (GetPixel(dc_, x + dx, y + dy) != RGB(255, 255, 255)) return true;
    return false;
  }
  int InkCount() {
    int n = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) n += GetPixel(dc_, x, y) != RGB(255, 255, 255);
    return n;
  }
  HDC dc_ = 0;
  HBITMAP bm_ = 0;
  HGDIOBJ old_ = 0;
};

TEST_F(SplineDrawing, TheCurvePassesThroughItsPoints) {
  POINT pts[] = {{20, 100}, {60, 30}, {100, 150}, {140, 40}, {180, 100}};
  DrawSpline(pts, 5, 0);
  for (const POINT& p : pts) EXPECT_TRUE(Ink(p.x, p.y)) << p.x << "," << p.y;
  EXPECT_GT(InkCount(), 200);
}

TEST_F(SplineDrawing, ClosedCurvesPassThroughEveryPoint) {
  POINT pts[] = {{100, 20}, {180, 100}, {100, 180}, {20, 100}};
  DrawSpline(pts, 4, 1);
  for (const POINT& p : pts) EXPECT_TRUE(Ink(p.x, p.y, 2)) << p.x << "," << p.y;
  RECT r = {0, 0, 0, 0};
  GetSplineBounds(&r, pts, 4, 1);
  EXPECT_NEAR(r.left, 20, 3);
  EXPECT_NEAR(r.right, 180, 3);
}

TEST_F(SplineDrawing, CountsOutsideTheRangeDoNothing) {
  POINT pts[51] = {};
  for (int i = 0; i < 51; ++i) pts[i] = {i * 3, 100 + (i % 2) * 20};
  DrawSpline(pts, 2, 0);
  DrawSpline(pts, 51, 0);
  EXPECT_EQ(InkCount(), 0);
  RECT r = {1, 2, 3, 4};
  GetSplineBounds(&r, pts, 51, 1);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 4);
  DrawSpline(pts, 50, 0);
  EXPECT_GT(InkCount(), 0);
}

TEST_F(SplineDrawing, ThreePointsSolveForOneControlPoint) {
  // C1 = trunc((6 Q1 - Q0 - Q2) / 4): the open curve's bounds hold the
  // middle point, and the ends are its first and last points.
  POINT pts[] = {{0, 0}, {60, 90}, {120, 0}};
  RECT r;
  GetSplineBounds(&r, pts, 3, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.top, 0);
  EXPECT_NEAR(r.bottom, 90, 1);
}

TEST_F(SplineDrawing, LargeCoordinatesAreCentredWithTheSameCurve) {
  POINT small[] = {{1000, 1000}, {3000, 5000}, {6000, 2000}, {9000, 7000}, {12000, 3000}};
  POINT big[5];
  for (int i = 0; i < 5; ++i) big[i] = {small[i].x + 20000, small[i].y + 30000};
  RECT a, b;
  GetSplineBounds(&a, small, 5, 0);
  GetSplineBounds(&b, big, 5, 0);
  EXPECT_NEAR(b.left - 20000, a.left, 3);
  EXPECT_NEAR(b.right - 20000, a.right, 3);
  EXPECT_NEAR(b.top - 30000, a.top, 3);
  EXPECT_NEAR(b.bottom - 30000, a.bottom, 3);
}

// Bounds worked out by hand from the curve's definition (integer solve
// against the factor table, Bezier joints, halving while the bend exceeds
// 256, centring when a coordinate passes 14000): any change to those
// numbers moves an edge.
TEST(SplineBounds, ExactEdgesOfOpenAndClosedCurves) {
  struct Row {
    std::vector<POINT> points;
    int closed;
    RECT want;
  } rows[] = {
      {{{0, 0}, {60, 90}, {120, 0}}, 0, {0, 0, 120, 90}},
      {{{100, 400}, {900, 100}, {1700, 1300}, {2500, 200}, {3300, 900}}, 0, {100, -27, 3300, 1299}},
      {{{100, 400}, {900, 100}, {1700, 1300}, {2500, 200}, {3300, 900}}, 1, {-95, -35, 3488, 1299}},
      {{{20000, 31000}, {26000, 35000}, {30000, 29000}, {24000, 26000}}, 1, {19918, 25886, 30073, 35067}},
      // 14000 is still worked on as given; one more and the points are
      // centred first, which rounds the solve differently.
      {{{11092, 7076}, {11937, 7514}, {13342, 1237}, {14000, 7356}}, 0, {11092, 1191, 14000, 8342}},
      {{{11092, 7076}, {11937, 7514}, {13342, 1237}, {14001, 7356}}, 0, {11092, 1192, 14001, 8341}},
  };
  for (const Row& row : rows) {
    RECT r = {0, 0, 0, 0};
    GetSplineBounds(&r, row.points.data(), int32_t(row.points.size()), row.closed);
    EXPECT_EQ(r.left, row.want.left) << row.points[0].x << " closed " << row.closed;
    EXPECT_EQ(r.top, row.want.top) << row.points[0].x << " closed " << row.closed;
    EXPECT_EQ(r.right, row.want.right) << row.points[0].x << " closed " << row.closed;
    EXPECT_EQ(r.bottom, row.want.bottom) << row.points[0].x << " closed " << row.closed;
  }
}

TEST_F(SplineDrawing, DrawingAPartTwiceInXorRemovesIt) {
  POINT pts[10];
  for (int i = 0; i < 10; ++i) pts[i] = {10 + i * 20, i % 2 ? 60 : 140};
  RECT before;
  GetSplineBounds(&before, pts, 10, 0);
  SetROP2(dc_, R2_NOTXORPEN);
  DrawSplinePart(pts, 10, 1, 0);
  int drawn = InkCount();
  EXPECT_GT(drawn, 0);
  DrawSplinePart(pts, 10, 1, 0);
  EXPECT_EQ(InkCount(), 0);
  // Bounds still measure the whole curve afterwards.
  RECT after;
  GetSplineBounds(&after, pts, 10, 0);
  EXPECT_TRUE(EqualRect(&before, &after));
  // From index 3 on the first segment of the window is left out too: with
  // index 2 the stretch from point 0 is drawn, with index 3 it is not.
  SetROP2(dc_, R2_COPYPEN);
  DrawSplinePart(pts, 10, 2, 0);
  EXPECT_TRUE(Ink(pts[0].x, pts[0].y, 2));
  PatBlt(dc_, 0, 0, 200, 200, WHITENESS);
  DrawSplinePart(pts, 10, 3, 0);
  EXPECT_FALSE(Ink(pts[0].x, pts[0].y, 2));
  EXPECT_GT(InkCount(), 0);
  PatBlt(dc_, 0, 0, 200, 200, WHITENESS);
  // A closed curve redraws a window of its own only strictly between
  // index 3 and count - 4; elsewhere the whole closed curve, through
  // point 0.
  DrawSplinePart(pts, 10, 3, 1);
  EXPECT_TRUE(Ink(pts[0].x, pts[0].y, 2));
  PatBlt(dc_, 0, 0, 200, 200, WHITENESS);
  DrawSplinePart(pts, 10, 4, 1);
  EXPECT_FALSE(Ink(pts[0].x, pts[0].y, 2));
  EXPECT_GT(InkCount(), 0);
  PatBlt(dc_, 0, 0, 200, 200, WHITENESS);
  DrawSplinePart(pts, 10, 6, 1);
  EXPECT_TRUE(Ink(pts[0].x, pts[0].y, 2));
  PatBlt(dc_, 0, 0, 200, 200, WHITENESS);
  // Index 1 of 10 recomputes points 0 to 4 and leaves out the last
  // segment: nothing is drawn beyond point 3.
  SetROP2(dc_, R2_COPYPEN);
  DrawSplinePart(pts, 10, 1, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = pts[3].x + 2; x < 200; ++x) ASSERT_EQ(GetPixel(dc_, x, y), RGB(255, 255, 255));
}

}  // namespace
