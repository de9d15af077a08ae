// 3D rotation steps: the step test, the direction of a turn and the frame.
#include "sketch/chem/records/atom_access.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/rotation3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using query3d_test::Atoms;

// An increment of 0 is reached without any movement. Otherwise a free drag is measured by its
// length at 16 units a degree, so 200 units are 12.5 degrees and fall short of 15, while 240 reach
// it.
TEST(Rotation3D, StepTest) {
  Vec3 c{0, 0, 0};
  EXPECT_EQ(Rotation3DStepReached(0, {0, 0}, {0, 0}, c, 0), 1);
  EXPECT_EQ(Rotation3DStepReached(15, {0, 0}, {200, 0}, c, 0), 0);
  EXPECT_EQ(Rotation3DStepReached(15, {0, 0}, {240, 0}, c, 0), 1);
  // 16 units make a degree: 232 units are 14.5 degrees, short of a step.
  EXPECT_EQ(Rotation3DStepReached(15, {0, 0}, {232, 0}, c, 0), 0);
  // A drag upwards counts by its size, not its sign.
  EXPECT_EQ(Rotation3DStepReached(15, {0, 0}, {0, -240}, c, 0), 1);
  // In the plane the angle seen from the centre decides: 20 units across at a radius of 100 are
  // about 11.3 degrees, 30 are about 16.7.
  EXPECT_EQ(Rotation3DStepReached(15, {100, 0}, {100, 20}, c, 1), 0);
  EXPECT_EQ(Rotation3DStepReached(15, {100, 0}, {100, 30}, c, 1), 1);
}

// The last two cases have negative axes, which turn the opposite way.
TEST(Rotation3D, AxisAngleTurnsRowVectorsPositively) {
  struct Case {
    Vec3 axis, from, to;
  };
  const Case cases[] = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                        {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
                        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}};
  for (const Case& c : cases) {
    double m[3][3];
    AxisAngleMatrix(c.axis.x, c.axis.y, c.axis.z, 90, m);
    double p[3] = {c.from.x, c.from.y, c.from.z};
    // The point is a row on the left of the matrix. Multiplying it as a column would use the
    // transpose and reverse each turn.
    Vec3 q{p[0] * m[0][0] + p[1] * m[1][0] + p[2] * m[2][0], p[0] * m[0][1] + p[1] * m[1][1] + p[2] * m[2][1],
           p[0] * m[0][2] + p[1] * m[1][2] + p[2] * m[2][2]};
    EXPECT_NEAR(Distance3D(q, c.to), 0.0, 1e-12) << c.axis.x << c.axis.y << c.axis.z;
  }
}

TEST(Rotation3D, DragsTurnTheFlaggedAtoms) {
  SketchHolder s(NewSketch(8));
  auto a = Atoms(s, {{1000, 1000, 240}, {1000, 1000, 0}});
  // The scratch flag picks the atoms that turn, so the second atom serves as the control.
  s->items[a[0]].flags |= kItemScratch8;
  Vec3 c{1000, 1000, 0};
  // A horizontal drag to the right turns about the y axis: positive z
  // moves towards positive x (240 units = 15 degrees).
  Rotate3DDrag(s, {0, 0}, {240, 0}, c, 0, 0);
  double p[3];
  SkGetAtomXYZ(s, a[0], p);
  EXPECT_NEAR(p[0], 1000 + 240 * std::sin(15 / kDegreesPerRadian), 1e-3);
  EXPECT_NEAR(p[2], 240 * std::cos(15 / kDegreesPerRadian), 1e-3);
  EXPECT_NEAR(p[1], 1000, 1e-3);
  // Unflagged atoms stay.
  SkGetAtomXYZ(s, a[1], p);
  EXPECT_NEAR(p[0], 1000, 1e-9);
  // With Shift a slanted drag is made horizontal: y stays again.
  Rotate3DDrag(s, {0, 0}, {240, 20}, c, 0, 1);
  SkGetAtomXYZ(s, a[0], p);
  EXPECT_NEAR(p[1], 1000, 1e-3);
}

TEST(Rotation3D, InPlaneStepsFollowTheDragDirection) {
  SketchHolder s(NewSketch(8));
  auto a = Atoms(s, {{100, 0, 0}});
  s->items[a[0]].flags |= kItemScratch8;
  // The settings are shared by the whole program, hence the reset at the end of the test.
  Get3DSettings().rotationIncrement = 30;
  // The drag covers only about 2.9 degrees, yet the atom turns by the full 30: the drag gives the
  // direction and the increment the amount. Reaching a step is not tested here.
  Rotate3DDrag(s, {100, 0}, {100, 5}, {0, 0, 0}, 1, 0);
  double p[3];
  SkGetAtomXYZ(s, a[0], p);
  EXPECT_NEAR(p[0], 100 * std::cos(30 / kDegreesPerRadian), 1e-3);
  EXPECT_NEAR(p[1], 50, 1e-3);
  Reset3DSettings();
}

TEST(Rotation3D, FrameOfTheFlaggedAtoms) {
  SketchHolder s(NewSketch(8));
  SkRect r;
  Vec3 c;
  // With no flagged atoms the frame is the bare margin of 36 around the origin.
  Get3DRotationFrame(s, &r, &c);
  EXPECT_EQ(Distance3D(c, {0, 0, 0}), 0.0);
  EXPECT_EQ(r.left, -36);
  EXPECT_EQ(r.bottom, 36);
  auto a = Atoms(s, {{0, 0, 0}, {600, 800, 0}});
  for (int32_t i : a) s->items[i].flags |= kItemScratch8;
  Get3DRotationFrame(s, &r, &c);
  EXPECT_EQ(Distance3D(c, {300, 400, 0}), 0.0);
  // The atoms are 1000 apart, so half the diagonal is 500, and the margin of 36 makes 536.
  EXPECT_EQ(r.left, 300 - 536);
  EXPECT_EQ(r.top, 400 - 536);
}

TEST(Rotation3D, TheFrameStaysInTheWindowsDrawingRectangle) {
  Sketch* s = NewSketch(8);
  auto a = Atoms(s, {{0, 0, 0}, {600, 800, 0}});
  for (int32_t i : a) s->items[i].flags |= kItemScratch8;
  TestSketchWindow window(s);
  // Unclipped, the frame would run from -236 to 836 across; this rectangle cuts both sides but
  // leaves the top alone.
  window.data()->drawRect = {0, -2000, 500, 2000};
  SkRect r;
  Vec3 c;
  Get3DRotationFrame(s, &r, &c);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 500);
  EXPECT_EQ(r.top, 400 - 536);
  // The second rotation switch keeps the middle half of the frame.
  Set3DRotationFlags(0, 1);
  Get3DRotationFrame(s, &r, &c);
  // The switches outlast the test, so they are cleared as soon as the frame is taken.
  Set3DRotationFlags(0, 0);
  EXPECT_EQ(r.top, 400 - 536 + 268);
}

}  // namespace
