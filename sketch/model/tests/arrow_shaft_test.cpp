// Shaft spacing of curved arrows: stored for lines and reaction arrows,
// written for curved arrows only, carried through the binary and text
// forms, refused when out of range, and scaled with the arrow.
#include "core/files/tests/temp_home.h"
#include "core/memory/small_alloc.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/geometry/scaling.h"
#include "sketch/geometry/scaling.h"
#include "sketch/geometry/transforms.h"
#include "sketch/view/arrowhead_table.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Returns an empty vector when packing fails. The packed buffer is copied and then released with
// qelfree, so callers own only the vector.
std::vector<uint8_t> Pack(Sketch* s) {
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  if (!p) return {};
  std::vector<uint8_t> v(p, p + n);
  qelfree(p);
  return v;
}

Sketch* ReadBytes(const std::vector<uint8_t>& v) {
  return UnpackSketchFromBuffer(v.data(), static_cast<int32_t>(v.size()));
}

// A line from (0, 0) to (400, 0) with heads at both ends.
int32_t AddArrow(Sketch* s, int32_t type, int32_t dir, double spacing, int32_t unit) {
  // The spacing is set last and its result is ignored. It is stored even for a type that is not
  // curved, which lets tests switch the type later and see what was kept.
  int32_t i = AddLineObj(s, {0, 0, 400, 0});
  SetObjArrowDir(s, i, dir);
  SetObjArrowStyle(s, i, 1);
  SetObjArrowType(s, i, type);
  SetArrowShaftSpacing(s, i, spacing, unit);
  return i;
}

// Position of the binary "$ArrowShaftSp:" record's float in a packed sketch.
size_t FindSpacingFloat(const std::vector<uint8_t>& v, float value) {
  uint8_t b[4];
  std::memcpy(b, &value, 4);
  // Starting at 3 keeps v[k - 3] inside the buffer, and k + 4 <= size does the same for the four
  // compared bytes. A hit needs the record code 230 three bytes before the float; the two bytes
  // between them are not checked.
  for (size_t k = 3; k + 4 <= v.size(); ++k)
    if (v[k - 3] == 230 && std::memcmp(&v[k], b, 4) == 0) return k;
  return std::string::npos;
}

// Both conditions count: types 1 and 5 fail even with heads, and type 3 fails with direction 0.
// Broadness depends on the type alone, so the headless type 3 arrow is still broad.
TEST(ArrowShaft, CurvedArrowsAreLinesOrReactionArrowsOfTypeTwoToFourWithHeads) {
  SketchHolder s(NewSketch(8));
  struct Case {
    int32_t type, dir;
    int curved;
  } cases[] = {{2, 1, 1}, {3, 3, 1}, {4, 2, 1}, {1, 3, 0}, {5, 3, 0}, {3, 0, 0}};
  for (const Case& c : cases) {
    int32_t i = AddArrow(s, c.type, c.dir, 30, 0);
    EXPECT_EQ(IsCurvedArrow(s, i), c.curved) << c.type << " " << c.dir;
    EXPECT_EQ(IsBroadArrow(s, i), c.type == 3 ? 1 : 0);
  }
  int32_t arrow = AddRxnArrowObj(s, -1, -1, nullptr);
  SetObjArrowDir(s, arrow, 2);
  SetObjArrowType(s, arrow, 2);
  EXPECT_EQ(IsCurvedArrow(s, arrow), 1);
  int32_t rect = AddRectObj(s, {0, 0, 10, 10});
  // A rectangle has no shaft, so the setter reports 0.
  EXPECT_EQ(SetArrowShaftSpacing(s, rect, 20, 0), 0);
  EXPECT_EQ(IsCurvedArrow(s, rect), 0);
}

TEST(ArrowShaft, SpacingIsReadOnlyForCurvedArrows) {
  SketchHolder s(NewSketch(2));
  // Type 1 is straight, so the getter answers 0.0 and resets the unit to 0, overwriting the -1.
  // The stored 45 and unit 2 appear once the type becomes 4.
  int32_t i = AddArrow(s, 1, 3, 45, 2);
  int32_t unit = -1;
  EXPECT_EQ(GetArrowShaftSpacing(s, i, &unit), 0.0);
  EXPECT_EQ(unit, 0);
  SetObjArrowType(s, i, 4);
  EXPECT_EQ(GetArrowShaftSpacing(s, i, &unit), 45.0);
  EXPECT_EQ(unit, 2);
}

TEST(ArrowShaft, OutOfRangeSpacingOrUnitIsRefused) {
  SketchHolder s(NewSketch(2));
  int32_t i = AddArrow(s, 2, 3, 40, 1);
  for (double bad : {-1.0, 40000.0, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(SetArrowShaftSpacing(s, i, bad, 0), 0) << bad;
  // The spacing of 10 is acceptable here, so only the unit can cause the refusal. After all
  // refusals the original pair of 40 and unit 1 must still stand, which shows that neither half is
  // written alone.
  EXPECT_EQ(SetArrowShaftSpacing(s, i, 10, 16), 0);
  EXPECT_EQ(SetArrowShaftSpacing(s, i, 10, -1), 0);
  int32_t unit = 0;
  EXPECT_EQ(GetArrowShaftSpacing(s, i, &unit), 40.0);
  EXPECT_EQ(unit, 1);
}

TEST(ArrowShaft, ScalingTruncatesAndNeverOverflows) {
  SketchHolder s(NewSketch(2));
  int32_t i = AddArrow(s, 2, 3, 45, 0);
  // 45 * 1.5 is 67.5, stored as 67. The two later calls give a result that cannot be stored, so
  // they return 0 and leave 67 in place.
  EXPECT_EQ(ScaleArrowShaftSpacing(s, i, 1.5), 1);
  EXPECT_EQ(GetArrowShaftSpacing(s, i, nullptr), 67.0);
  EXPECT_EQ(ScaleArrowShaftSpacing(s, i, 1e300), 0);
  EXPECT_EQ(ScaleArrowShaftSpacing(s, i, std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(GetArrowShaftSpacing(s, i, nullptr), 67.0);
}

TEST(ArrowShaft, BinaryAndTextFormsCarryTheSpacingOfCurvedArrowsOnly) {
  TempHome home;
  SketchHolder s(NewSketch(4));
  // 37.5 has an exact float form, so it can be compared for equality after passing through the
  // binary record.
  AddArrow(s, 3, 3, 37.5, 2);
  AddArrow(s, 1, 3, 50, 1);  // straight: the spacing stays behind
  auto v = Pack(s);
  ASSERT_FALSE(v.empty());
  SketchHolder b(ReadBytes(v));
  std::string tgf = home.path() + "/arrows.tgf";
  ASSERT_EQ(WriteSketchText(s, tgf.c_str()), 1);
  SketchHolder t(ReadSketchText(tgf.c_str()));
  // The same checks run on the copy read from bytes and the copy read from text, so both forms
  // must agree.
  for (Sketch* r : {b.s, t.s}) {
    ASSERT_NE(r, nullptr);
    int32_t curved = FindNextObjOfType(r, kObjLine, 0);
    ASSERT_GE(curved, 0);
    int32_t straight = FindNextObjOfType(r, kObjLine, curved + 1);
    ASSERT_GE(straight, 0);
    int32_t unit = 0;
    EXPECT_EQ(GetObjArrowType(r, curved), 3);
    EXPECT_EQ(GetArrowShaftSpacing(r, curved, &unit), 37.5);
    EXPECT_EQ(unit, 2);
    // A broad arrow's fill style is written even when it is the default.
    EXPECT_EQ(SkHeader(r, curved)->fillStyle, SkHeader(s, 0)->fillStyle);
    // Making the straight arrow curved exposes its stored spacing. Reading 0.0 rather than 50
    // proves that the value was never written to the file.
    SetObjArrowType(r, straight, 2);
    EXPECT_EQ(GetArrowShaftSpacing(r, straight, nullptr), 0.0);
  }
}

// Patches the float of a valid record with values that are infinite, not a number, too large or
// negative. Each time the reader must keep the line with no spacing and still reach the rectangle
// that follows it.
TEST(ArrowShaft, CraftedSpacingIsDroppedAndTheReadGoesOn) {
  SketchHolder s(NewSketch(4));
  AddArrow(s, 2, 1, 12.5, 0);
  AddRectObj(s, {0, 0, 50, 50});
  auto v = Pack(s);
  size_t at = FindSpacingFloat(v, 12.5f);
  ASSERT_NE(at, std::string::npos);
  for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3e38f,
                    -8.0f, 1e6f}) {
    SCOPED_TRACE(bad);
    // Each pass patches a fresh copy, so one bad value cannot influence the next.
    std::vector<uint8_t> w = v;
    std::memcpy(&w[at], &bad, 4);
    SketchHolder r(ReadBytes(w));
    ASSERT_NE(r.s, nullptr);
    int32_t line = FindNextObjOfType(r, kObjLine, 0);
    ASSERT_GE(line, 0);
    EXPECT_EQ(GetArrowShaftSpacing(r, line, nullptr), 0.0);
    EXPECT_GE(FindNextObjOfType(r, kObjRect, 0), 0);
  }
}

TEST(ArrowShaft, ScalingAnItemScalesTheSpacingOfCurvedArrows) {
  SketchHolder s(NewSketch(4));
  int32_t curved = AddArrow(s, 2, 3, 45, 0);
  SkRect from{0, 0, 400, 400}, to{0, 0, 800, 800};
  double factor = 2.0;
  // The spec holds pointers to from, to and factor, so these locals must outlive each ScaleObj
  // call.
  SkScaleSpec spec{&from, &to, 1, 1, &factor, 0, {}, {}, 0};
  ScaleObj(s, curved, spec);
  EXPECT_EQ(GetArrowShaftSpacing(s, curved, nullptr), 90.0);
  // Without text scaling the spacing stays.
  spec.scaleText = 0;
  ScaleObj(s, curved, spec);
  EXPECT_EQ(GetArrowShaftSpacing(s, curved, nullptr), 90.0);
  // 90 * 0.25 is 22.5, truncated to 22.
  ScaleObjAttributes(s, curved, 0.25);
  EXPECT_EQ(GetArrowShaftSpacing(s, curved, nullptr), 22.0);
}

TEST(ArrowShaft, NormalizingACurvedArrowTakesTheTableSpacing) {
  SketchHolder s(NewSketch(4));
  int32_t curved = AddArrow(s, 4, 3, 45, 3);
  int32_t spacing = 0;
  // The expected spacing is read from the table instead of being written as a number, so the test
  // follows changes to the table. Columns that are not needed are passed as null.
  GetArrowSizeRow(15, 1.0, nullptr, nullptr, &spacing, nullptr, nullptr);
  SetObjArrowSize(s, curved, 11, 7);
  EXPECT_EQ(NormalizeAttrSizes(s, curved, 2.0), 1);
  int32_t unit = 0;
  // The standard bond length here is the table's own, so r is 1.
  EXPECT_EQ(GetArrowShaftSpacing(s, curved, &unit), std::round(spacing * 2.0));
  EXPECT_EQ(unit, 3);
  int32_t straight = AddArrow(s, 1, 3, 45, 0);
  // A straight arrow also reports success, but its stored spacing is left alone: after the switch
  // to type 2 it still reads 45, not the table value.
  EXPECT_EQ(NormalizeAttrSizes(s, straight, 1.0), 1);
  SetObjArrowType(s, straight, 2);
  EXPECT_EQ(GetArrowShaftSpacing(s, straight, nullptr), 45.0);
}

}  // namespace
