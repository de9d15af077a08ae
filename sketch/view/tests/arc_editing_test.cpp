// Circular-arc geometry: the construction step, the straight limit, the
// middle-point drag and the mirror that keeps the arc's side.
#include "sketch/view/arc_editing.h"

#include "core/geometry/plane_geometry.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/circ_arc_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
