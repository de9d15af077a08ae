// Sketches and graphic objects through the automation path.
#include "core/memory/small_alloc.h"
#include "pl/core/host_calls.h"
#include "pl/core/pl_buffers.h"
#include "pl/host/tests/host_intrinsic_test.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/rotation3d.h"
#include "sketch/view/pl_window_table.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace pl {
namespace {

class SketchIntrinsicsTest : public HostIntrinsicTest {
 protected:
  // Makes a new sketch for each test, so the item counts and positions in the tests start from
  // nothing.
  void SetUp() override {
    HostIntrinsicTest::SetUp();
    sk_ = CallInt(2000, {});
    ASSERT_GT(sk_, 0);
  }
  int32_t Line(double x1, double y1, double x2, double y2) {
    return CallInt(2008, {&sk_, &x1, &y1, &x2, &y2});
  }
  // Reads the stored bounds straight from the sketch, without going through the program's units.
  // An unknown id gives a rectangle of -1 on all sides.
  SkRect Bounds(int32_t id) {
    QELGlobalHandle owner = 0;
    int32_t index = -1;
    SkRect r{-1, -1, -1, -1};
    if (!ValidSkObjID(id, &owner, &index)) return r;
    Sketch* s = LockSketch(owner);
    GetObjBounds(s, index, &r);
    UnlockSketch(s);
    return r;
  }
  // Builds a polygon with points at x 10, 20, 30 and so on, y 0. The position 1000 lies past the
  // end of these short lists, so each point is appended; 0 points leave the polygon empty.
  int32_t Poly(int points) {
    uint8_t closed = 1;
    int32_t id = CallInt(2017, {&sk_, &closed});
    for (int i = 0; i < points; ++i) {
      int32_t n = 1000;
      double x = 10.0 * (i + 1), y = 0;
      Call(2018, {&id, &n, &x, &y});
    }
    return id;
  }
  // Starts from -1, which no point in these tests has, so a call that fails to write its outputs
  // is noticed.
  std::pair<double, double> Point(int32_t poly, int32_t n) {
    double x = -1, y = -1;
    Call(2020, {&poly, &n, &x, &y});
    return {x, y};
  }
  // Three groups, a plus between the first two and an arrow from the
  // second to the third: the reaction the deletion tests take apart.
  struct ReactionIndices {
    int32_t g1, g2, g3, plus, arrow;
  };
  // The caller must hold the lock on the sketch. The results are indices, which are good only
  // until objects are removed, so the deletion tests turn them into ids before they unlock.
  ReactionIndices AddReaction(Sketch* s) {
    ReactionIndices r{};
    r.g1 = AddChildSketchObj(s, NewSketch(10));
    r.g2 = AddChildSketchObj(s, NewSketch(10));
    r.g3 = AddChildSketchObj(s, NewSketch(10));
    r.plus = AddRxnPlusObj(s, r.g1, r.g2, nullptr);
    r.arrow = AddRxnArrowObj(s, r.g2, r.g3, nullptr);
    return r;
  }
  int32_t sk_ = 0;
};

TEST_F(SketchIntrinsicsTest, LinesKeepTheirDirectionAndRectanglesAreOrdered) {
  double x1 = 100, y1 = 50, x2 = 10, y2 = 5;
  int32_t line = CallInt(2008, {&sk_, &x1, &y1, &x2, &y2});
  int32_t rect = CallInt(2009, {&sk_, &x1, &y1, &x2, &y2});
  // The line keeps 100 as left and 10 as right because its corners are its two end points; the
  // rectangle made from the same numbers is sorted to 10 and 100.
  SkRect l = Bounds(line), r = Bounds(rect);
  EXPECT_EQ(l.left, 100);
  EXPECT_EQ(l.top, 50);
  EXPECT_EQ(l.right, 10);
  EXPECT_EQ(l.bottom, 5);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 50);
  EXPECT_EQ(CallInt(3000, {&rect}), kObjRect);
  EXPECT_EQ(CallInt(2026, {&sk_}), 2);
}

TEST_F(SketchIntrinsicsTest, CoordinatesFollowTheUnitsAndClampBadValues) {
  SetPLUnits(1);  // inches
  // Half an inch is stored as 0.5 * 720 = 360 and one inch as 720. NaN becomes 0 and 1e300 the
  // largest 32-bit value. Conversion happens when the line is made, so changing the units
  // afterwards leaves it alone.
  int32_t line = Line(0.5, 1, NAN, 1e300);
  SetPLUnits(3);
  SkRect r = Bounds(line);
  EXPECT_EQ(r.left, 360);
  EXPECT_EQ(r.top, 720);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, INT32_MAX);
}

// Numbers below 1 answer the first point and numbers above 3 the last.
struct PointCase {
  int32_t n;
  double x;  // the point answered for n on the polygon (10,0) (20,0) (30,0)
};

class PolyPointTest : public SketchIntrinsicsTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PolyPointTest, PointNumbersAreClampedToTheList) {
  int32_t poly = Poly(3);
  EXPECT_EQ(Point(poly, GetParam().n).first, GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolyPointTest,
                         ::testing::Values(PointCase{0, 10}, PointCase{-5, 10}, PointCase{1, 10},
                                           PointCase{2, 20}, PointCase{3, 30}, PointCase{4, 30},
                                           PointCase{1000, 30}));

TEST_F(SketchIntrinsicsTest, AddPolyPointInsertsInFrontOrAppends) {
  int32_t poly = Poly(3);
  int32_t n = 1;
  double x = 99, y = 7;
  // The list goes from 10, 20, 30 to 99, 10, 20, 30. Position 10 is past the end and appends 55;
  // position 3 then puts 77 in front of 20, giving 99, 10, 77, 20, 30, 55.
  Call(2018, {&poly, &n, &x, &y});
  EXPECT_EQ(CallInt(2024, {&poly}), 4);
  EXPECT_EQ(Point(poly, 1), std::make_pair(99.0, 7.0));
  EXPECT_EQ(Point(poly, 2).first, 10);
  n = 10;
  x = 55;
  Call(2018, {&poly, &n, &x, &y});
  EXPECT_EQ(CallInt(2024, {&poly}), 5);
  EXPECT_EQ(Point(poly, 5).first, 55);
  n = 3;
  x = 77;
  Call(2018, {&poly, &n, &x, &y});
  EXPECT_EQ(Point(poly, 3).first, 77);
  EXPECT_EQ(Point(poly, 4).first, 20);
  // Deleting above the count takes the last point.
  n = 50;
  // There are six points, so position 50 removes the last one, 55, and leaves 30 at the end.
  Call(2021, {&poly, &n});
  EXPECT_EQ(CallInt(2024, {&poly}), 5);
  EXPECT_EQ(Point(poly, 5).first, 30);
}

TEST_F(SketchIntrinsicsTest, EmptyPolygonAnswersOriginAndStaysEmpty) {
  int32_t poly = Poly(0);
  EXPECT_EQ(Point(poly, 1), std::make_pair(0.0, 0.0));
  int32_t n = 1;
  double x = 5, y = 5;
  // Changing or deleting a point of an empty polygon does nothing and reports no error; in
  // particular it must not create a point.
  EXPECT_EQ(Call(2019, {&poly, &n, &x, &y}), -1);
  EXPECT_EQ(Call(2021, {&poly, &n}), -1);
  EXPECT_EQ(CallInt(2024, {&poly}), 0);
}

TEST_F(SketchIntrinsicsTest, PointOperationsRefuseOtherTypes) {
  int32_t line = Line(0, 0, 1, 1);
  int32_t n = 1;
  double x = 0, y = 0;
  EXPECT_EQ(Call(2018, {&line, &n, &x, &y}), kArgErrObjectType);
  int error = 0;
  EXPECT_EQ(CallInt(2024, {&line}, &error), 0);
  EXPECT_EQ(error, kArgErrObjectType);
  uint8_t on = 1;
  int32_t poly = Poly(2);
  Call(2022, {&poly, &on});
  EXPECT_TRUE(CallBool(2023, {&poly}));
}

// A rectangle or ellipse turned by a rotation becomes a polygon and stays
// the object the program made: its ID names it and it keeps its selection.
TEST_F(SketchIntrinsicsTest, ARotatedRectangleOrEllipseKeepsItsIdAndSelection) {
  for (int kind : {2009, 2010}) {
    SCOPED_TRACE(kind);
    double l = 0, t = 0, r = 400, b = 200;
    int32_t shape = CallInt(kind, {&sk_, &l, &t, &r, &b});
    ASSERT_GT(shape, 0);
    Call(2034, {&shape});
    double cx = 200, cy = 100, degrees = 30;
    Call(2031, {&shape, &cx, &cy, &degrees});
    // The type changes but the id must not: a program holding the old id goes on selecting and
    // moving the same shape. The move by 10 at the end proves that the id still reaches the new
    // polygon.
    EXPECT_EQ(CallInt(3000, {&shape}), kObjPolygon);
    EXPECT_TRUE(CallBool(2038, {&shape}));
    SkRect before = Bounds(shape);
    double dx = 10, dy = 0;
    Call(2029, {&shape, &dx, &dy});
    EXPECT_EQ(Bounds(shape).left, before.left + 10);
  }
}

TEST_F(SketchIntrinsicsTest, ArcLimitsRoundTripAndOtherTypesAreIgnored) {
  double l = 0, t = 0, r = 7200, b = 3600, begin = 30, end = 212.5;
  int32_t arc = CallInt(2011, {&sk_, &l, &t, &r, &b, &begin, &end});
  double gotBegin = -1, gotEnd = -1;
  Call(2014, {&arc, &gotBegin, &gotEnd});
  // The angles need not come back exactly, so a difference of up to 0.11 degrees is allowed.
  EXPECT_NEAR(gotBegin, 30, 0.11);
  EXPECT_NEAR(gotEnd, 212.5, 0.11);
  int32_t rect = CallInt(2009, {&sk_, &l, &t, &r, &b});
  EXPECT_EQ(Call(2013, {&rect, &begin, &end}), -1);
  gotBegin = gotEnd = -1;
  // No error is raised for a rectangle, but both outputs change from -1 to 0.
  EXPECT_EQ(Call(2014, {&rect, &gotBegin, &gotEnd}), -1);
  EXPECT_EQ(gotBegin, 0);
  EXPECT_EQ(gotEnd, 0);
}

TEST_F(SketchIntrinsicsTest, RoundedRectKeepsTheCurvatureGiven) {
  double l = 0, t = 0, r = 400, b = 200, cx = 30, cy = 40;
  int32_t rr = CallInt(2012, {&sk_, &l, &t, &r, &b, &cx, &cy});
  double gx = 0, gy = 0;
  Call(2016, {&rr, &gx, &gy});
  EXPECT_EQ(gx, 30);
  EXPECT_EQ(gy, 40);
}

TEST_F(SketchIntrinsicsTest, ItemsByIndex) {
  int32_t a = Line(0, 0, 1, 1), b = Line(2, 2, 3, 3);
  int32_t n = 2;
  EXPECT_EQ(CallInt(2027, {&sk_, &n}), b);
  n = 1;
  EXPECT_EQ(CallInt(2027, {&sk_, &n}), a);
  for (int32_t bad : {0, 3, -1}) {
    int error = 0;
    EXPECT_EQ(CallInt(2027, {&sk_, &bad}, &error), 0);
    EXPECT_EQ(error, kArgErrIndex);
  }
  int error = 0;
  // A line's id is valid but names no sketch, so counting its items fails with kArgErrSketchId.
  EXPECT_EQ(CallInt(2026, {&a}, &error), 0);
  EXPECT_EQ(error, kArgErrSketchId);
}

TEST_F(SketchIntrinsicsTest, FlipDirectionsOfObjectAndSketchDiffer) {
  int32_t line = Line(10, 20, 30, 60);
  uint8_t horizontal = 1;
  // Mirrors the line left to right within its own bounds: 10 and 30 change places and the y values
  // stay.
  Call(2033, {&line, &horizontal});
  SkRect r = Bounds(line);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.bottom, 60);
  double cx = 0, cy = 0;
  int32_t horV = 1;
  // For a whole sketch, 1 mirrors top to bottom instead, here about y 0, so 20 and 60 become -20
  // and -60.
  Call(2076, {&sk_, &cx, &cy, &horV});
  r = Bounds(line);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, -20);
  EXPECT_EQ(r.bottom, -60);
  // Locked items stay.
  uint8_t on = 1;
  Call(3019, {&line, &on});
  // A second flip would bring the top back to 20; the lock keeps it at -20.
  Call(2076, {&sk_, &cx, &cy, &horV});
  EXPECT_EQ(Bounds(line).top, -20);
}

TEST_F(SketchIntrinsicsTest, MovesSaturate) {
  int32_t line = Line(0, 0, 10, 10);
  // 3e9 is beyond the 32-bit limit of 2147483647, so the move must stop at the ends of the range
  // and not wrap round.
  double dx = 3e9, dy = -3e9;
  Call(2029, {&line, &dx, &dy});
  SkRect r = Bounds(line);
  EXPECT_EQ(r.left, INT32_MAX);
  EXPECT_EQ(r.top, INT32_MIN);
}

TEST_F(SketchIntrinsicsTest, NotCollectionChangesOnlyTheDestination) {
  int32_t a = Line(0, 0, 1, 1), b = Line(2, 2, 3, 3);
  int32_t c3 = 3, c5 = 5, c7 = 7;
  Call(2058, {&a, &c3});
  Call(2058, {&b, &c7});
  Call(2058, {&b, &c5});
  // Fills collection 5 with the items that are not in collection 3, which is b alone. That b is
  // still in 7 and a still in 3 shows that the other collections are left alone.
  EXPECT_EQ(Call(2053, {&sk_, &c3, &c5}), -1);
  EXPECT_EQ(CallInt(2056, {&sk_, &c5}), 1);
  int32_t k = 1;
  EXPECT_EQ(CallInt(2057, {&sk_, &c5, &k}), b);
  EXPECT_EQ(CallInt(2056, {&sk_, &c3}), 1);
  EXPECT_EQ(CallInt(2056, {&sk_, &c7}), 1);
}

TEST_F(SketchIntrinsicsTest, CollectionNumbersAndMembersAreChecked) {
  int32_t a = Line(0, 0, 1, 1);
  int32_t zero = 0, sixteen = 16, one = 1, k = 1;
  int error = 0;
  EXPECT_EQ(CallInt(2057, {&sk_, &zero, &k}, &error), 0);
  EXPECT_EQ(error, kArgErrCollection);
  EXPECT_EQ(Call(2058, {&a, &sixteen}), kArgErrCollection);
  // 1 is a valid collection number, but the collection is empty, so this time the member index is
  // at fault.
  EXPECT_EQ(CallInt(2057, {&sk_, &one, &k}, &error), 0);
  EXPECT_EQ(error, kArgErrIndex);
  int32_t bad = 777777;
  // The number is checked before the id.
  EXPECT_EQ(Call(2058, {&bad, &zero}), kArgErrCollection);
  EXPECT_EQ(Call(2058, {&bad, &one}), kArgErrObjectId);
}

TEST_F(SketchIntrinsicsTest, SelectionAndCollectionsMirrorEachOther) {
  int32_t a = Line(0, 0, 1, 1), b = Line(2, 2, 3, 3);
  int32_t c = 2;
  // New objects arrive selected.
  Call(2037, {&sk_});
  Call(2034, {&a});
  // Copies the selection, a alone, into collection 2. Later b is added to the collection by hand,
  // and 2061 selects from it, so both must end up selected.
  Call(2062, {&sk_, &c});
  EXPECT_EQ(CallInt(2056, {&sk_, &c}), 1);
  Call(2037, {&sk_});
  EXPECT_FALSE(CallBool(2038, {&a}));
  Call(2058, {&b, &c});
  Call(2061, {&sk_, &c});
  EXPECT_TRUE(CallBool(2038, {&a}));
  EXPECT_TRUE(CallBool(2038, {&b}));
}

TEST_F(SketchIntrinsicsTest, ReorderingKeepsTheSelectionForTheNextCommand) {
  int32_t a = Line(0, 0, 1, 1), b = Line(2, 2, 3, 3), c = Line(4, 4, 5, 5);
  Call(2037, {&sk_});
  Call(2034, {&a});
  Call(2041, {&sk_});  // a to the front: b, c, a
  int32_t third = 3, first = 1;
  EXPECT_EQ(CallInt(2027, {&sk_, &third}), a);
  EXPECT_TRUE(CallBool(2038, {&a})) << "still selected";
  EXPECT_FALSE(CallBool(2038, {&b}));
  Call(2042, {&sk_});  // and back again: a, b, c
  EXPECT_EQ(CallInt(2027, {&sk_, &first}), a);
  Call(2034, {&c});
  // a and c are selected by now, a since before the two reorders. Grouping them leaves b and the
  // new group, two items.
  int32_t group = CallInt(2039, {&sk_});
  EXPECT_GT(group, 0) << "the grouping finds the selection the reorders left";
  EXPECT_EQ(CallInt(2026, {&sk_}), 2);
}

TEST_F(SketchIntrinsicsTest, PackedSketchFillingTheBufferExactlyIsWritten) {
  Line(0, 0, 100, 100);
  Line(5, 5, 50, 50);
  Sketch* s = PLLockSketch(sk_);
  int32_t length = 0;
  // Packs once only to learn the exact length. The packed copy belongs to the caller and is freed
  // with qelfree.
  uint8_t* packed = PackSketchToBuffer(s, &length);
  UnlockSketch(s);
  ASSERT_GT(length, 0);
  qelfree(packed);

  int32_t shortId = 0, exactId = 0;
  // One buffer is a byte too small and one fits exactly, which pins the size check to its limit:
  // the first must be refused and the second filled.
  ASSERT_NE(PLAllocatePLBuffer(static_cast<uint32_t>(length - 1), &shortId), nullptr);
  ASSERT_NE(PLAllocatePLBuffer(static_cast<uint32_t>(length), &exactId), nullptr);
  int error = 0;
  EXPECT_FALSE(CallBool(2074, {&shortId, &sk_}, &error));
  EXPECT_EQ(error, kArgErrFailed);
  EXPECT_TRUE(CallBool(2074, {&exactId, &sk_}, &error));
  EXPECT_EQ(error, -1);

  int32_t back = CallInt(2073, {&exactId});
  ASSERT_GT(back, 0);
  EXPECT_EQ(CallInt(2026, {&back}), 2);
  // A buffer of rubbish reads as nothing.
  uint8_t* bytes = PLGetPtrFromBufID(shortId, nullptr);
  // A fixed pattern, starting 11, 48, 85, so the rubbish is the same on each run.
  for (int32_t i = 0; i < length - 1; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  EXPECT_EQ(CallInt(2073, {&shortId}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
  int32_t noBuffer = 12;
  EXPECT_EQ(CallInt(2073, {&noBuffer}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
}

TEST_F(SketchIntrinsicsTest, DeletingTheFirstReactantTakesThePlusAlong) {
  Sketch* s = PLLockSketch(sk_);
  const ReactionIndices r = AddReaction(s);
  ASSERT_GE(r.plus, 0);
  ASSERT_GE(r.arrow, 0);
  ASSERT_EQ(GetObjLink(s, r.g2, 1), r.plus);
  // Ids are taken while the indices still hold; the deletion may shift the objects that follow.
  int32_t g1Id = GetObjID(s, r.g1), g2Id = GetObjID(s, r.g2), plusId = GetObjID(s, r.plus);
  UnlockSketch(s);

  EXPECT_EQ(Call(2028, {&g1Id}), -1);
  // Five objects less the first group and the plus leaves three. The plus cannot stay, as it
  // joined that group to the second.
  EXPECT_EQ(CallInt(2026, {&sk_}), 3);
  int error = 0;
  CallInt(3000, {&plusId}, &error);
  EXPECT_EQ(error, kArgErrObjectId);
  s = PLLockSketch(sk_);
  // The index is looked up again from the id because the old one may be out of date. Link 1 of the
  // second group pointed at the plus and must now be -1.
  int32_t g2Now = GetObjIndexFromID(s, g2Id);
  ASSERT_GE(g2Now, 0);
  EXPECT_EQ(GetObjLink(s, g2Now, 1), -1);
  UnlockSketch(s);
}

TEST_F(SketchIntrinsicsTest, DeletingTheArrowKeepsTheOtherObjectsAndTheirSelection) {
  Sketch* s = PLLockSketch(sk_);
  const ReactionIndices r = AddReaction(s);
  ASSERT_GE(r.arrow, 0);
  int32_t ids[] = {GetObjID(s, r.g1), GetObjID(s, r.g2), GetObjID(s, r.g3), GetObjID(s, r.plus)};
  int32_t arrowId = GetObjID(s, r.arrow);
  UnlockSketch(s);
  // Leaves the first group as the one selected object, so a selection that slipped to another item
  // during the deletion would be caught.
  Call(2037, {&sk_});
  Call(2034, {&ids[0]});

  EXPECT_EQ(Call(2028, {&arrowId}), -1);
  EXPECT_EQ(CallInt(2026, {&sk_}), 4);
  const bool selected[] = {true, false, false, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CallBool(2038, {&ids[i]}), selected[i]) << i;
}

TEST_F(SketchIntrinsicsTest, SketchModeFollowsTheContents) {
  EXPECT_EQ(CallInt(2079, {&sk_}), 1102);
  Sketch* s = PLLockSketch(sk_);
  AddAtomObj(s, SkPoint{0, 0});
  UnlockSketch(s);
  EXPECT_EQ(CallInt(2079, {&sk_}), 1101);
}

TEST_F(SketchIntrinsicsTest, FixedAnswers) {
  EXPECT_EQ(CallInt(2077, {&sk_}), 0);
  int error = 0;
  int32_t bad = 0;
  double zero = 0;
  // Invalid ids of the quiet intrinsics change nothing and report nothing.
  int32_t horV = 0;
  // -1 from Call means no error: an id of 0 is ignored by these calls, while many others report a
  // bad id.
  EXPECT_EQ(Call(2076, {&bad, &zero, &zero, &horV}), -1);
  EXPECT_EQ(Call(2075, {&bad, &zero, &zero, &zero}), -1);
  EXPECT_EQ(CallInt(2072, {&bad, &zero, &zero}, &error), 0);
  EXPECT_EQ(error, -1);
}

TEST_F(SketchIntrinsicsTest, AssembledProgramBuildsASketch) {
  // CreateSketch, a line of real coordinates in it, then its item count.
  ASSERT_EQ(Load("sk.epl", R"(
stack 1024
proc MAIN 0 0
  reserve 4
  ret 0
proc COUNT 1 1 result int 4
  xres CreateSketch
  xcall CreateSketch
  storei 1 1
  xres CreateLine
  loadi 1 1
  pushr 1.5
  pushr 2
  pushr 30
  pushr 40
  xcall CreateLine
  storei 0 -19
  xres GetTotalSkObjs
  loadi 1 1
  xcall GetTotalSkObjs
  storei 0 -19
  ret 0
)"),
            1);
  int32_t count = -1;
  ASSERT_EQ(CallPLIntFunctionByName("COUNT", &count), 0);
  EXPECT_EQ(count, 1);
}

// The two rotation switches reach both the drawing and the 3D rotation.
TEST_F(SketchIntrinsicsTest, RotationSwitchesReachTheDrawingAndThe3DRotation) {
  // Two pairs turn on one switch alone, so swapped switches would show. The last pair turns both
  // off, which also leaves these shared settings off after the test.
  for (auto [first, second] : {std::pair<uint8_t, uint8_t>{1, 0}, {0, 1}, {0, 0}}) {
    Call(2065, {&first, &second});
    EXPECT_EQ(Get3DRotationFlag(0), first);
    EXPECT_EQ(Get3DRotationFlag(1), second);
    EXPECT_EQ(GetRotationColorByAtoms(), first);
    EXPECT_EQ(GetRotationStructureOnly(), second);
  }
}

}  // namespace
}  // namespace pl
