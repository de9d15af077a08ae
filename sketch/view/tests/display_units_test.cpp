/*
 * Checks the conversions between virtual units, display units, 16.16 fixed point and molfile
 * coordinates. Small tables pair inputs with expected results. The split, model and segment tests
 * feed one function's output to its inverse, so they check the round trip as well as single
 * values. The tests share no fixture or state.
 */
#include "sketch/view/display_units.h"

#include <gtest/gtest.h>

namespace {

struct UnitCase {
  double value;
  int32_t units;
  double expected;
};

// A centimetre is 283.464 virtual units, an inch 720 and a point 10. Results stop at 16000 either
// way: 22 inches give 15840, but 23 would give 16560 and are cut. Unit 7 is unknown, so 12 passes
// through unscaled.
TEST(DisplayUnits, ConversionsToVirtualClampAndKeepTheSign) {
  const UnitCase cases[] = {
      {0.7, kUnitsCentimetres, 198.4248}, {-2, kUnitsInches, -1440}, {1601, kUnitsPoints, 16000},
      {-57, kUnitsCentimetres, -16000},   {1600, kUnitsPoints, 16000}, {22, kUnitsInches, 15840},
      {23, kUnitsInches, 16000},          {-5, kUnitsVirtual, 5},       {12, 7, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in unit " << c.units);
    EXPECT_NEAR(UnitsToVirtual(c.value, c.units), c.expected, 1e-9);
  }
}

TEST(DisplayUnits, RoundedConversionRoundsHalfAwayFromZero) {
  // This is exactly -0.5 virtual units, a tie that must go to -1 and not to 0.
  EXPECT_EQ(UnitsToVirtualRounded(-0.05, kUnitsPoints), -1);
  EXPECT_EQ(UnitsToVirtualRounded(0.05, kUnitsPoints), 1);
  EXPECT_EQ(UnitsToVirtualRounded(0.7, kUnitsCentimetres), 198);
  EXPECT_EQ(UnitsToVirtualRounded(-1e9, kUnitsInches), -16000);
}

TEST(DisplayUnits, ConversionsBackToDisplayUnits) {
  EXPECT_NEAR(VirtualToUnits(283.464, kUnitsCentimetres), 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(VirtualToUnits(55, kUnitsVirtual), 55);
  EXPECT_DOUBLE_EQ(VirtualIntToUnits(1440, kUnitsInches), 2.0);
  EXPECT_DOUBLE_EQ(FixedToUnits(720 * 65536, kUnitsInches), 1.0);
  EXPECT_DOUBLE_EQ(FixedToUnits(720 * 65536, kUnitsVirtual), 0.0);
  EXPECT_EQ(UnitsToFixed(1, kUnitsPoints), 10 * 65536);
}

TEST(DisplayUnits, LimitsAreReportedPerUnit) {
  struct Case {
    double value;
    int32_t units;
    int over;
    int32_t limit;
  } cases[] = {{57, kUnitsCentimetres, 1, 56}, {23, kUnitsInches, 1, 22}, {21, kUnitsInches, 0, 22},
               {2000, kUnitsPoints, 0, 16000}, {-16001, kUnitsPoints, 1, 16000}};
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a limit that is not written shows up. 16000 / 283.464
    // is 56.4, hence 56 whole centimetres.
    int32_t limit = -1;
    EXPECT_EQ(CheckUnitsLimit(c.value, c.units, &limit), c.over) << c.value;
    EXPECT_EQ(limit, c.limit) << c.value;
  }
  int32_t untouched = -7;
  EXPECT_EQ(CheckUnitsLimit(1e9, kUnitsVirtual, &untouched), 0);
  EXPECT_EQ(untouched, -7);
}

TEST(DisplayUnits, FixedPointTruncatesTowardZeroAndSaturates) {
  // -98304 is -1.5 * 65536. A plain arithmetic shift would give -2.
  EXPECT_EQ(FixedToInt(-98304), -1);
  EXPECT_EQ(FixedToInt(98304), 1);
  EXPECT_EQ(IntToFixed(2, 0x8000), 0x28000);
  EXPECT_EQ(DoubleToFixed(-1.5), -98304);
  EXPECT_EQ(DoubleToFixed(1e12), INT32_MAX);
  // 40000 * 65536 is 2621440000, which does not fit in int32_t.
  EXPECT_EQ(IntToFixed(40000, 0), INT32_MAX);
  EXPECT_DOUBLE_EQ(FixedToDouble(-98304), -1.5);
}

TEST(DisplayUnits, SplitCoordinatesJoinBack) {
  const double v[3] = {-2.25, 0.5, -0.5};
  int32_t whole[3];
  uint32_t frac[3];
  SplitFixed3D(v, whole, frac);
  EXPECT_EQ(whole[0], -2);
  EXPECT_EQ(frac[0] & 0xFFFFu, 16384u);
  double back[3];
  JoinFixed3D(whole, frac, back);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(back[k], v[k]) << k;
}

TEST(DisplayUnits, MolfileCoordinatesRoundTrip) {
  // One model unit is 240 sketch units from the origin (1440, 960), with y flipped: (960 - 720) /
  // 240 = 1. Depth has no offset.
  const double sketch[3] = {1440 + 480, 960 - 240, 720};
  double model[3];
  SketchToModelCoords(model, sketch);
  EXPECT_DOUBLE_EQ(model[0], 2.0);
  EXPECT_DOUBLE_EQ(model[1], 1.0);
  EXPECT_DOUBLE_EQ(model[2], 3.0);
  double again[3];
  ModelToSketchCoords(again, model);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(again[k], sketch[k]);
  EXPECT_DOUBLE_EQ(ModelToSketchLength(1.5), 360.0);
}

TEST(DisplayUnits, HundredthsCollapseOutOfRangeToTheOrigin) {
  SkPoint p = SketchToMolfileHundredths({1440, 960});
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  p = MolfileHundredthsToSketch({7000, 0});
  EXPECT_EQ(p.x, 1440);
  EXPECT_EQ(p.y, 960);
  // -6500 is still in range: 960 + 65 * 240 = 16560.
  p = MolfileHundredthsToSketch({100, -6500});
  EXPECT_EQ(p.x, 1680);
  EXPECT_EQ(p.y, 16560);
  SkPoint seg[2] = {{1680, 720}, {1200, 1200}};
  SegmentToMolfileHundredths(seg);
  EXPECT_EQ(seg[0].x, 100);
  EXPECT_EQ(seg[0].y, 100);
  EXPECT_EQ(seg[1].x, -100);
  EXPECT_EQ(seg[1].y, -100);
  SegmentFromMolfileHundredths(seg);
  EXPECT_EQ(seg[0].x, 1680);
  EXPECT_EQ(seg[1].y, 1200);
}

TEST(DisplayUnits, ModelRangeAndScale) {
  EXPECT_EQ(IsOutsideModelRange(58, 0, 0), 0);
  EXPECT_EQ(IsOutsideModelRange(60, 0, 0), 1);
  EXPECT_EQ(IsOutsideModelRange(0, -62, 0), 1);
  EXPECT_EQ(IsOutsideModelRange(0, 0, -66), 1);
  double s[3];
  // The largest extent, 130, is brought down to 58 and all axes share that factor. An extent of 40
  // already fits and is not enlarged.
  ComputeModelScale(130, 10, 0, s);
  for (double v : s) EXPECT_NEAR(v, 58.0 / 130.0, 1e-12);
  ComputeModelScale(40, 10, 0, s);
  for (double v : s) EXPECT_DOUBLE_EQ(v, 1.0);
}

}  // namespace
