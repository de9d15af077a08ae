// Merging two lines into one polyline: the four orientations, the
// arrowheads that stay ends, lines that only cross, and a polyline partner
// whose old point list must be freed once.
#include "sketch/tools/line_joining.h"

#include "sketch/geometry/control_points.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<SkPoint> Points(Sketch* s, int32_t i) {
  std::vector<SkPoint> v(static_cast<size_t>(GetObjPointCount(s, i)));
  for (size_t k = 0; k < v.size(); ++k) GetObjCtrlPoint(s, i, static_cast<int32_t>(k + 1), &v[k]);
  return v;
}

int32_t Polyline(Sketch* s, std::vector<SkPoint> pts) {
  QELGlobalHandle h = NewPointArray(static_cast<int32_t>(pts.size()));
  int32_t n = 0;
  SkPoint* p = LockObjPoints(h, &n);
  for (size_t k = 0; k < pts.size(); ++k) p[k] = pts[k];
  QELGlobalUnlock(h);
  return AddPolylineObj(s, 0, h);
}

TEST(MergeLines, OrientationsAndSurvivingArrowheads) {
  // a and b as corner pairs; a has a head at its first point (2) or last
  // (1); the expected merged points and arrowhead position.
  struct Row {
    SkRect a, b;
    int32_t dirA, dirB;
    std::vector<int32_t> xs;
    int32_t dir;
  } rows[] = {
      {{100, 0, 200, 0}, {200, 0, 300, 0}, 0, 0, {100, 200, 300}, 0},    // a's last meets b's first
      {{200, 0, 100, 0}, {200, 0, 300, 0}, 1, 0, {100, 200, 300}, 2},    // first points meet
      {{100, 0, 200, 0}, {300, 0, 200, 0}, 2, 2, {100, 200, 300}, 3},    // last points meet
      {{200, 0, 300, 0}, {100, 0, 200, 0}, 1, 1, {300, 200, 100}, 2},    // a's first meets b's last
      {{100, 0, 200, 0}, {200, 0, 300, 0}, 1, 2, {100, 200, 300}, 0},    // heads at the joint go
  };
  for (const Row& row : rows) {
    SketchHolder s(NewSketch(4));
    int32_t a = AddLineObj(s, row.a), b = AddLineObj(s, row.b);
    for (auto [item, dir] : {std::pair{a, row.dirA}, std::pair{b, row.dirB}}) {
      SetObjArrowDir(s, item, dir);
      SetObjArrowStyle(s, item, dir ? 1 : 0);
    }
    int32_t m = MergeLines(s, a, b);
    ASSERT_GE(m, 0) << row.xs[0];
    std::vector<SkPoint> got = Points(s, m);
    ASSERT_EQ(got.size(), row.xs.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k].x, row.xs[k]) << k;
    EXPECT_EQ(GetObjArrowDir(s, m), row.dir) << row.xs[0] << " " << row.dirA << row.dirB;
    EXPECT_TRUE(s->items[a].flags & kItemDeleted);
    EXPECT_TRUE(s->items[b].flags & kItemDeleted);
    EXPECT_FALSE(s->items[m].flags & kItemSelected);
  }
}

TEST(MergeLines, LinesTouchingAtAnInteriorPointAreNotJoined) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddLineObj(s, {0, 0, 400, 0});
  int32_t b = AddLineObj(s, {200, 0, 200, 300});
  EXPECT_EQ(MergeLines(s, a, b), -1);
  EXPECT_EQ(MergeLines(s, a, a), -1);
  EXPECT_FALSE(s->items[a].flags & kItemDeleted);
}

TEST(MergeLines, TwoPolylinesFreeEachListOnce) {
  // Both partners own point lists: the result keeps one list, the other
  // goes with its item. Freed twice, the sanitizer stops the test.
  SketchHolder s(NewSketch(4));
  int32_t a = Polyline(s, {{0, 0}, {100, 100}, {200, 0}});
  int32_t b = Polyline(s, {{200, 0}, {300, 100}, {400, 0}});
  int32_t m = MergeLines(s, a, b);
  ASSERT_EQ(m, a);
  EXPECT_EQ(Points(s, m).size(), 5u);
  EXPECT_TRUE(s->items[b].flags & kItemDeleted);
  CompactSketch(s, 1);
  EXPECT_EQ(s->itemCount, 1);
}

TEST(MergeLines, LineOntoPolylineExtendsThePolyline) {
  SketchHolder s(NewSketch(4));
  int32_t line = AddLineObj(s, {-100, 0, 0, 0});
  int32_t poly = Polyline(s, {{0, 0}, {100, 100}, {200, 0}});
  int32_t m = MergeLines(s, line, poly);
  ASSERT_EQ(m, poly);
  std::vector<SkPoint> got = Points(s, m);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got.front().x, -100);
  EXPECT_EQ(got.back().x, 200);
}

TEST(JoinLineToNeighbours, UnrelatedSnapTargetsLeaveTheLine) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddLineObj(s, {0, 0, 100, 0});
  int32_t r = AddRectObj(s, {500, 500, 600, 600});
  ShapeSnapInfo snap{{{s, r}, {nullptr, -1}}};
  int merged = 1;
  EXPECT_EQ(JoinLineToNeighbours(s, a, &snap, 0, &merged), a);
  EXPECT_EQ(merged, 0);
}

}  // namespace
