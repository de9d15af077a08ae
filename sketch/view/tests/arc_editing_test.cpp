// Circular-arc geometry: the construction step, the straight limit, the
// middle-point drag and the mirror that keeps the arc's side.
#include "sketch/view/arc_editing.h"

#include "core/geometry/plane_geometry.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/circ_arc_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int32_t Dist(SkPoint a, SkPoint b) { return PointDistance(POINT{a.x, a.y}, POINT{b.x, b.y}); }

// A half circle of radius 100 above the chord (0, 0) - (200, 0).
SkGraphicRec UpperHalf() {
  SkGraphicRec g{};
  g.circArc[0] = {0, 0};
  g.circArc[1] = {200, 0};
  g.circArc[2] = {100, -100};
  g.corner = {100, 0};
  g.geom = {0, -100, 200, 100};
  g.arcKind = kArcMovesPoint1;
  return g;
}

void ExpectOnCircle(const SkGraphicRec& g) {
  int32_t r = Dist(g.corner, g.circArc[2]);
  for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(Dist(g.corner, g.circArc[k]) - r), 2) << "point " << k + 1;
}

TEST(ArcEditing, FirstMotionUnderAHundredUnitsStaysStraight) {
  SkGraphicRec g{};
  InitCircArcDrag({1000, 1000}, &g);
  MoveCircArcPoint(&g, {60, 0});
  EXPECT_TRUE(IsArcStraight(&g));
  EXPECT_EQ(g.circArc[0].x, 1060);
  EXPECT_EQ(g.circArc[1].x, 1000);
}

TEST(ArcEditing, MovingStraightOnKeepsItStraightMovingSidewaysBendsIt) {
  SkGraphicRec g{};
  InitCircArcDrag({1000, 1000}, &g);
  MoveCircArcPoint(&g, {150, 0});
  EXPECT_TRUE(IsArcStraight(&g));
  SkGraphicRec straightOn = g;
  MoveCircArcPoint(&straightOn, {150, 0});
  EXPECT_TRUE(IsArcStraight(&straightOn));
  // Sideways: the tangent at the press point stays horizontal, so the
  // centre lies straight below or above it.
  MoveCircArcPoint(&g, {0, 100});
  ASSERT_FALSE(IsArcStraight(&g));
  EXPECT_EQ(g.corner.x, 1000);
  EXPECT_GT(g.corner.y, 1000);
  ExpectOnCircle(g);
}

TEST(ArcEditing, NoCircleBelowTheRadiusLimitMeansStraight) {
  struct Case {
    int32_t apexY;
    bool straight;
  };
  // Chord 2000 long: a sagitta of 60 gives a radius of about 8363, one of
  // 50 about 10025.
  const Case cases[] = {{-60, false}, {-50, true}, {0, true}};
  for (const Case& c : cases) {
    SkGraphicRec g{};
    g.circArc[0] = {0, 0};
    g.circArc[1] = {2000, 0};
    g.circArc[2] = {1000, c.apexY};
    g.corner = {1000, 0};
    RecalcCircArcCentre(&g);
    EXPECT_EQ(g.plusFlag != 0, c.straight) << c.apexY;
  }
}

TEST(ArcEditing, MiddlePointMovesOnlyAcrossTheChordAndEndsOnTheCircle) {
  SkGraphicRec g = UpperHalf();
  g.arcKind = kArcMovesMiddle;
  MoveCircArcPoint(&g, {30, 40});
  EXPECT_EQ(g.circArc[2].x, 100);
  EXPECT_EQ(g.circArc[2].y, -60);
  ProjectCircArcPoints(&g);
  ExpectOnCircle(g);
}

TEST(ArcEditing, MirroringKeepsTheSideTheArcBulgesTo) {
  SketchHolder s(NewSketch(2));
  SkGraphicRec rec = UpperHalf();
  int32_t a = AddCircArcObj(s, rec);
  ASSERT_GE(a, 0);
  auto* g = SkRec<SkGraphicRec>(s, a);
  int32_t turn = CircArcTurn(g);
  MapCircArc(s, a, {0, -100, 200, 100}, {200, -100, 0, 100});
  EXPECT_EQ(CircArcTurn(g), turn);
  EXPECT_EQ(g->circArc[2].y, -100);
  EXPECT_LE(g->geom.left, g->geom.right);
  ExpectOnCircle(*g);
}

TEST(ArcEditing, MovingAnArcKeepsItsCircle) {
  SketchHolder s(NewSketch(2));
  int32_t a = AddCircArcObj(s, UpperHalf());
  OffsetCircArc(s, a, 1000, 500);
  auto* g = SkRec<SkGraphicRec>(s, a);
  EXPECT_EQ(g->corner.x, 1100);
  EXPECT_EQ(g->corner.y, 500);
  EXPECT_EQ(g->geom.right - g->geom.left, 200);
  ExpectOnCircle(*g);
}

// The arc that leaves the press point F in direction d and passes through
// P: the circle tangent to d at F through P, and the middle of the part of
// it met first when going from F along d (doubles).
struct ExpectedArc {
  double cx, cy, mx, my;
};
ExpectedArc TangentArc(SkPoint f, SkPoint d, SkPoint p) {
  double len = std::hypot(d.x, d.y);
  double ux = d.x / len, uy = d.y / len;
  double nx = -uy, ny = ux;
  double vx = p.x - f.x, vy = p.y - f.y;
  double rho = (vx * vx + vy * vy) / (2 * (nx * vx + ny * vy));
  double cx = f.x + rho * nx, cy = f.y + rho * ny;
  double r = std::fabs(rho);
  // The way round the tangent d takes from F.
  double sigma = ((f.x - cx) * uy - (f.y - cy) * ux) > 0 ? 1 : -1;
  double af = std::atan2(f.y - cy, f.x - cx), ap = std::atan2(p.y - cy, p.x - cx);
  double sweep = std::fmod(sigma * (ap - af) + 4 * M_PI, 2 * M_PI);
  double am = af + sigma * sweep / 2;
  return {cx, cy, cx + r * std::cos(am), cy + r * std::sin(am)};
}

TEST(ArcEditing, TheArcLeavesThePressPointTheWayItFirstMovedAndPassesThroughThePointer) {
  // The first 200 units of motion fix the tangent at the press point; the
  // pointer then lies ahead to either side, or beyond a half turn. The
  // centre may land on either side of the straight arc's far-away centre.
  struct Case {
    SkPoint first;  // the first motion
    SkPoint to;     // the pointer at the end, from the press point
  };
  const Case cases[] = {
      {{200, 0}, {500, -200}},   {{200, 0}, {500, 200}},    // east, then above or below
      {{-200, 0}, {-500, -200}}, {{-200, 0}, {-500, 200}},  // west
      {{0, -200}, {-200, -500}}, {{0, -200}, {200, -500}},  // north (y grows downwards)
      {{0, 200}, {-200, 500}},   {{0, 200}, {200, 500}},    // south
      {{200, 0}, {-100, -400}},  {{0, 200}, {-400, -100}},  // beyond a half turn
  };
  const SkPoint press{2600, 1900};
  // The pointer reaches its end in one step after the first motion (as a
  // quick drag does) or in ten.
  for (int steps : {1, 10}) {
    for (const Case& c : cases) {
      SkGraphicRec g{};
      InitCircArcDrag(press, &g);
      MoveCircArcPoint(&g, c.first);
      SkPoint at = c.first;
      for (int k = 1; k <= steps; ++k) {
        SkPoint next{c.first.x + (c.to.x - c.first.x) * k / steps, c.first.y + (c.to.y - c.first.y) * k / steps};
        MoveCircArcPoint(&g, {next.x - at.x, next.y - at.y});
        at = next;
      }
      SkPoint end{press.x + c.to.x, press.y + c.to.y};
      ExpectedArc e = TangentArc(press, c.first, end);
      std::string what = "first (" + std::to_string(c.first.x) + "," + std::to_string(c.first.y) + ") to (" +
                         std::to_string(c.to.x) + "," + std::to_string(c.to.y) + ") in " + std::to_string(steps);
      ASSERT_FALSE(IsArcStraight(&g)) << what;
      EXPECT_EQ(g.circArc[0].x, end.x) << what;
      EXPECT_EQ(g.circArc[0].y, end.y) << what;
      EXPECT_NEAR(g.corner.x, e.cx, 3) << what;
      EXPECT_NEAR(g.corner.y, e.cy, 3) << what;
      EXPECT_NEAR(g.circArc[2].x, e.mx, 3) << what;
      EXPECT_NEAR(g.circArc[2].y, e.my, 3) << what;
    }
  }
}

TEST(ArcEditing, DraggingAnEndKeepsTheTangentAtTheOtherEnd) {
  // The upper half circle leaves either end upwards. Each end is dragged
  // in one step, short of and beyond the half circle, across the line
  // through the ends and past the fixed end's tangent; the arc keeps
  // leaving the fixed end upwards and passes through the dragged one.
  struct Case {
    int32_t mode;
    SkPoint motion;
  };
  const Case cases[] = {
      {kArcMovesPoint2, {-50, 50}}, {kArcMovesPoint2, {0, -60}}, {kArcMovesPoint2, {-100, 150}},
      {kArcMovesPoint1, {50, 50}},  {kArcMovesPoint1, {0, -60}}, {kArcMovesPoint1, {100, 150}},
      // Past the tangent line at the fixed end: the centre crosses over.
      {kArcMovesPoint2, {-300, 50}}, {kArcMovesPoint1, {300, 50}},
  };
  for (const Case& c : cases) {
    SkGraphicRec g = UpperHalf();
    g.arcKind = c.mode;
    MoveCircArcPoint(&g, c.motion);
    bool second = c.mode == kArcMovesPoint2;
    SkPoint fixed = second ? g.circArc[0] : g.circArc[1];
    SkPoint moved = second ? g.circArc[1] : g.circArc[0];
    ExpectedArc e = TangentArc(fixed, {0, -1}, moved);
    std::string what = std::to_string(c.mode) + " by (" + std::to_string(c.motion.x) + "," + std::to_string(c.motion.y) + ")";
    ASSERT_FALSE(IsArcStraight(&g)) << what;
    EXPECT_NEAR(g.corner.x, e.cx, 3) << what;
    EXPECT_NEAR(g.corner.y, e.cy, 3) << what;
    EXPECT_NEAR(g.circArc[2].x, e.mx, 3) << what;
    EXPECT_NEAR(g.circArc[2].y, e.my, 3) << what;
  }
}

}  // namespace
