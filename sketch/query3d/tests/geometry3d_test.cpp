// Fits, measured values and arcs of the 3D geometry.
#include "sketch/chem/records/feature3d.h"
#include "sketch/query3d/geometry3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using query3d_test::Atoms;

constexpr double A = kSketchPerAngstrom;

TEST(Geometry3D, MinimalFitsHaveNoDeviation) {
  SketchHolder s(NewSketch(16));
  auto a = Atoms(s, {{0, 0, 0}, {A, A, 0}, {3 * A, 0, A}});
  Vec3 c, d, ax[2];
  EXPECT_DOUBLE_EQ(Fit3DLine(s, {a[0], a[1]}, &c, &d, 0), 0.0);
  EXPECT_NEAR(Length3(d), 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(Fit3DPlane(s, a, &c, ax, 0), 0.0);
  // The fitted normal is perpendicular to every edge of the triangle.
  Vec3 n = Cross3(ax[0], ax[1]);
  for (auto [i, j] : {std::pair{0, 1}, {1, 2}}) {
    Vec3 e = Get3DPointPosition(s, a[static_cast<size_t>(j)], 0) - Get3DPointPosition(s, a[static_cast<size_t>(i)], 0);
    EXPECT_NEAR(Dot3(n, e) / Length3(e), 0.0, 1e-9);
  }
}

TEST(Geometry3D, CollinearPointsStillGiveAUnitPlaneNormal) {
  SketchHolder s(NewSketch(16));
  auto a = Atoms(s, {{0, 0, 0}, {A, 0, 0}, {2 * A, 0, 0}, {3 * A, 0, 0}});
  Vec3 c, ax[2];
  Fit3DPlane(s, a, &c, ax, 0);
  EXPECT_NEAR(Length3(Cross3(ax[0], ax[1])), 1.0, 1e-9);
}

TEST(Geometry3D, LineRmsOfAPointOffTheLine) {
  SketchHolder s(NewSketch(16));
  // Three points, the middle one 1 angstrom off: the deviations from the
  // fitted line are 1/3, 2/3 and 1/3 angstrom, RMS over n - 2 = 1.
  auto a = Atoms(s, {{0, 0, 0}, {A, A, 0}, {2 * A, 0, 0}});
  Vec3 c, d;
  double rms = Fit3DLine(s, a, &c, &d, 0);
  EXPECT_NEAR(rms, std::sqrt(1.0 / 9 + 4.0 / 9 + 1.0 / 9), 1e-9);
  EXPECT_NEAR(std::fabs(d.x), 1.0, 1e-9);
}

TEST(Geometry3D, MeasuredValues) {
  SketchHolder s(NewSketch(32));
  auto a = Atoms(s, {{0, 0, 0}, {A, 0, 0}, {A, A, 0}, {2 * A, A, 0}, {A, 0, A}, {0, 2 * A, 0}});
  // Distance of two points, in angstroms.
  EXPECT_NEAR(Measure3DValue(s, 56, {a[0], a[3]}, 0, nullptr), std::sqrt(5.0), 1e-9);
  EXPECT_NEAR(Measure3DValue(s, 59, {a[0], a[1], a[2]}, 0, nullptr), 90.0, 1e-9);
  // A dihedral of four points in one plane is 0 (cis) or 180 (trans).
  EXPECT_NEAR(std::fabs(Measure3DValue(s, 62, {a[0], a[1], a[2], a[3]}, 0, nullptr)), 180.0, 1e-9);
  EXPECT_NEAR(Measure3DValue(s, 62, {a[5], a[0], a[1], a[2]}, 0, nullptr), 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(Measure3DValue(s, 62, {a[0], a[1], a[2], a[4]}, 0, nullptr)), 90.0, 1e-9);
}

TEST(Geometry3D, AnglesOfLinesLieWithinNinetyDegrees) {
  Closest3D c{};
  double r = 120.0 / kDegreesPerRadian;
  ASSERT_EQ(Closest3DLinePoints({0, 0, 0}, {1, 0, 0}, {0, 0, A}, {std::cos(r), std::sin(r), 0}, 360, &c), 1);
  EXPECT_NEAR(c.angle, 60.0, 1e-9);
  // The nearest points of two skew lines lie on the common perpendicular.
  EXPECT_NEAR(Distance3D(c.n1, {0, 0, 0}), 0.0, 1e-9);
  EXPECT_NEAR(Distance3D(c.n2, {0, 0, A}), 0.0, 1e-9);
  EXPECT_NEAR(Length3(c.d1), 180.0, 1e-9);
  // Parallel lines measure 0 and have no arc.
  EXPECT_EQ(Closest3DLinePoints({0, 0, 0}, {1, 0, 0}, {0, A, 0}, {-2, 0, 0}, 360, &c), 0);
  EXPECT_EQ(c.angle, 0.0);
}

// Two lines or two planes count as parallel, and measure 0, while the
// sine of their angle is at most one thousandth (about 0.0573 degrees).
TEST(Geometry3D, ParallelWithinOneThousandthOfTheSine) {
  struct Case {
    double degrees;
    double measured;
  };
  const Case cases[] = {{0.0, 0.0}, {0.05, 0.0}, {0.06, 0.06}, {1.0, 1.0}, {30.0, 30.0}};
  SketchHolder s(NewSketch(16));
  auto a = Atoms(s, {{0, 0, 0}, {A, 0, 0}, {0, A, 0}});
  int32_t q1 = query3d_test::Feature(s, kObj3DPlanePoint, a);
  int32_t q2 = query3d_test::Feature(s, kObj3DPlanePoint, a);
  for (const Case& c : cases) {
    double r = c.degrees / kDegreesPerRadian;
    Closest3D out{};
    Closest3DLinePoints({0, 0, 0}, {1, 0, 0}, {0, 0, A}, {std::cos(r), std::sin(r), 0}, 360, &out);
    EXPECT_NEAR(out.angle, c.measured, 1e-6) << "lines " << c.degrees;
    // Two planes whose normals make the angle.
    auto* f1 = SkRec<Sk3DObject>(s, q1);
    f1->point[0] = f1->point[1] = f1->point[2] = 0;
    f1->dir[0] = 0, f1->dir[1] = 0, f1->dir[2] = 1;
    auto* f2 = SkRec<Sk3DObject>(s, q2);
    f2->point[0] = 0, f2->point[1] = 0, f2->point[2] = A;
    f2->dir[0] = std::sin(r), f2->dir[1] = 0, f2->dir[2] = std::cos(r);
    EXPECT_NEAR(Measure3DValue(s, 61, {q1, q2}, 0, nullptr), c.measured, 1e-6) << "planes " << c.degrees;
  }
}

TEST(Geometry3D, ModelFlagOnAPlainSketchChangesNothing) {
  SketchHolder s(NewSketch(16));
  auto a = Atoms(s, {{0, 0, 0}, {A, 0, 0}, {A, A, A}, {0, A, 2 * A}});
  for (int32_t type : {56, 59, 62}) {
    std::vector<int32_t> b(a.begin(), a.begin() + (type == 56 ? 2 : type == 59 ? 3 : 4));
    EXPECT_DOUBLE_EQ(Measure3DValue(s, type, b, 1, nullptr), Measure3DValue(s, type, b, 0, nullptr)) << type;
  }
}

TEST(Geometry3D, ArcPoints) {
  std::vector<Vec3> p;
  ASSERT_EQ(Arc3DPoints({A, 0, 0}, {0, A, 0}, {0, 0, 0}, 4, 10, &p), 1);
  ASSERT_EQ(p.size(), 5u);
  for (const Vec3& v : p) EXPECT_NEAR(Length3(v), A, 1e-9);
  // 90 degrees in 4 steps of 22.5; the least step of 40 leaves 2.
  EXPECT_NEAR(Angle3D(p[0], p[1]), 22.5, 1e-9);
  ASSERT_EQ(Arc3DPoints({A, 0, 0}, {0, A, 0}, {0, 0, 0}, 4, 40, &p), 1);
  EXPECT_EQ(p.size(), 3u);
  // A straight angle still turns through a perpendicular direction.
  ASSERT_EQ(Arc3DPoints({A, 0, 0}, {-A, 0, 0}, {0, 0, 0}, 2, 0, &p), 1);
  EXPECT_NEAR(Dot3(p[1], {1, 0, 0}), 0.0, 1e-6);
  EXPECT_EQ(Arc3DPoints({0, 0, 0}, {A, 0, 0}, {0, 0, 0}, 2, 0, &p), 0);
}

}  // namespace
