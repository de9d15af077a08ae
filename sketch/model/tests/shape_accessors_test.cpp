// Shaped points of the record: corner curves, arc ends, point arrays, the
// smoothed flag, and component numbers set through nested groups.
#include "core/memory/global_handle.h"
#include "core/memory/small_alloc.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/shape_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(ShapeAccessors, EachPointBelongsToItsOwnTypes) {
  SketchHolder s(NewSketch(8));
  int32_t round = AddRoundRectObj(s, {0, 0, 100, 100});
  int32_t arc = AddArcObj(s, {0, 0, 100, 100}, {100, 50}, {50, 0}, 1);
  int32_t rect = AddRectObj(s, {0, 0, 10, 10});
  SetObjCornerCurve(s, round, {20, 30});
  EXPECT_EQ(GetObjCornerCurve(s, round).x, 20);
  EXPECT_EQ(GetObjCornerCurve(s, round).y, 30);
  SetArcStart(s, arc, {0, 50});
  SetArcEnd(s, arc, {50, 100});
  EXPECT_EQ(GetArcStart(s, arc).x, 0);
  EXPECT_EQ(GetArcEnd(s, arc).y, 100);
  // Other types neither take nor give these points.
  SetObjCornerCurve(s, rect, {5, 5});
  SetArcStart(s, round, {9, 9});
  EXPECT_EQ(GetObjCornerCurve(s, rect).x, 0);
  EXPECT_EQ(GetArcStart(s, round).x, 0);
  // Setting an arc start on the round rectangle left its corner curve at 20, so the setter tests
  // the type before it writes.
  EXPECT_EQ(GetObjCornerCurve(s, round).x, 20);
  // An index outside the sketch gives a zero point and no failure.
  EXPECT_EQ(GetArcEnd(s, -1).x, 0);
}

TEST(ShapeAccessors, OnlyPolygonsAndSplinesAreSmoothed) {
  SketchHolder s(NewSketch(4));
  int32_t poly = AddPolylineObj(s, 1, NewPointArray(3));
  int32_t ellipse = AddEllipseObj(s, {0, 0, 10, 10});
  EXPECT_EQ(CanObjBeSmoothed(s, poly), 1);
  // Being able to be smoothed and being smoothed are separate questions: a new polygon answers 1
  // to the first and 0 to the second until the flag is set.
  EXPECT_EQ(IsObjSmoothed(s, poly), 0);
  s->items[poly].flags |= kItemSmoothed;
  EXPECT_EQ(IsObjSmoothed(s, poly), 1);
  // Ellipses use the same slot flag for something else.
  EXPECT_EQ(CanObjBeSmoothed(s, ellipse), 0);
  EXPECT_EQ(IsObjSmoothed(s, ellipse), 0);
}

TEST(ShapeAccessors, SetPointsReplacesTheArray) {
  SketchHolder s(NewSketch(2));
  int32_t poly = AddPolylineObj(s, 0, NewPointArray(2));
  // The old handle has to be read before the array is replaced. SetObjPoints does not release it,
  // so the test frees it at the end.
  QELGlobalHandle old = GetObjPoints(s, poly);
  SetObjPoints(s, poly, NewPointArray(5));
  EXPECT_EQ(GetObjPointCount(s, poly), 5);
  qelGlobalFree(old);
}

TEST(ShapeAccessors, ComponentNumbersReachNestedGroups) {
  Sketch* inner = NewSketch(2);
  AddAtomObj(inner, {0, 0});
  Sketch* outer = NewSketch(2);
  // The tree is built from the inside out. The pointers inner and outer stay usable after the
  // sketches are added, and the checks below read through them.
  AddChildSketchObj(outer, inner);
  SketchHolder s(NewSketch(2));
  int32_t group = AddChildSketchObj(s, outer);
  // One call on the outermost group numbers the group itself, the group inside it and the atom two
  // levels down.
  SetObjComponentNoDeep(s, group, 3);
  EXPECT_EQ(GetObjComponentNo(s, group), 3);
  EXPECT_EQ(GetObjComponentNo(outer, 0), 3);
  EXPECT_EQ(GetObjComponentNo(inner, 0), 3);
}

TEST(PackPrimitives, FloatPointsRoundTripAndHugeValuesStayFinite) {
  PackBufferInit();
  PackFloatPoint(1.5, -2.25);
  PackFloatPoint(1e300, -1e300);
  int32_t n = 0;
  uint8_t* buf = PackGetBuffer(&n);
  ASSERT_NE(buf, nullptr);
  // Two points of two coordinates in 16 bytes means 4 bytes for each coordinate, so doubles are
  // narrowed when packed.
  ASSERT_EQ(n, 16);
  UnpackBufferInit(buf, n);
  double x = 0, y = 0;
  UnpackFloatPoint(&x, &y);
  // 1.5 and -2.25 are exact in a 4-byte float, so they can be compared for equality.
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, -2.25);
  UnpackFloatPoint(&x, &y);
  // A 4-byte float ends near 3.4e38, so 1e300 cannot come back unchanged. The checks ask for the
  // right sign and a size beyond 1e38.
  EXPECT_GT(x, 1e38);
  EXPECT_LT(y, -1e38);
  UnpackBufferEnd();
  // The buffer belongs to the caller and is freed only after unpacking has ended, since the
  // unpacker reads from it.
  qelfree(buf);
}

}  // namespace
