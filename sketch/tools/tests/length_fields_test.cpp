// Length field limits, the limits table and typed numbers.
#include "sketch/tools/length_fields.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

namespace {

// The checks run from pure lookups to a real edit control. Spin limits are looked up by field and
// unit, while the dialog's rows come from a shared table that has to be built before it is read
// and gives nothing once freed. Typed text is first judged as a number, then read back through a
// parent window, and lengths are converted between units by way of a common one.
TEST(LengthFields, LimitsFollowFieldAndUnit) {
  struct Case {
    int32_t field, unit;
    double mn, mx, step;
    int32_t decimals;
  } cases[] = {
      {kThicknessField, kUnitInches, 0, 1.0, 0.02, 2},
      {kThicknessField, kUnitCentimetres, 0, 2.5, 0.05, 2},
      {kThicknessField, kUnitPoints, 0, 72, 0.1, 1},
      {kBondLengthField, kUnitPoints, 1, 720, 1.0, 1},
      {kBondLengthField, kUnitInches, 0.01, 10, 0.02, 2},
      {1000, kUnitPoints, 1, 1600, 1.0, 1},
  };
  for (const Case& c : cases) {
    // Starting at -1 exposes an output that was never written, since 0 is a valid minimum here.
    double mn = -1, mx = -1, step = -1;
    int32_t decimals = -1;
    GetLengthSpinLimits(c.field, c.unit, &mn, &mx, &step, &decimals);
    EXPECT_DOUBLE_EQ(mn, c.mn) << c.field << " " << c.unit;
    EXPECT_NEAR(mx, c.mx, 1e-9) << c.field << " " << c.unit;
    EXPECT_DOUBLE_EQ(step, c.step) << c.field << " " << c.unit;
    EXPECT_EQ(decimals, c.decimals) << c.field << " " << c.unit;
  }
  double mx = 0;
  // Outputs the caller does not want may be null. The maximum matches the 1600 points above: at 10
  // units a point that is 16000 units, and at 720 an inch about 22.22 inches.
  GetLengthSpinLimits(1000, kUnitInches, nullptr, &mx, nullptr, nullptr);
  EXPECT_NEAR(mx, 16000.0 / 720.0, 1e-9);
}

TEST(LengthFields, TheLimitsTableLivesWhileTheDialogIsOpen) {
  ASSERT_NE(BuildDlgUnitsTable(), 0u);
  DlgUnitsRow r;
  ASSERT_EQ(GetDlgUnitsRow(1, &r), 1);
  EXPECT_DOUBLE_EQ(r.pointsMax, 72);
  EXPECT_DOUBLE_EQ(r.stepInches, 0.001);
  EXPECT_EQ(r.convert, 1);
  ASSERT_EQ(GetDlgUnitsRow(3, &r), 1);
  EXPECT_EQ(r.kind, 1);
  EXPECT_DOUBLE_EQ(r.plainMin, -15);
  ASSERT_EQ(GetDlgUnitsRow(14, &r), 1);
  EXPECT_EQ(r.convert, 0);
  EXPECT_DOUBLE_EQ(r.pointsMin, 0);
  ASSERT_EQ(GetDlgUnitsRow(17, &r), 1);
  EXPECT_DOUBLE_EQ(r.cmMax, 25);
  EXPECT_EQ(r.whole[0], 2);
  EXPECT_EQ(r.whole[2], 1);
  // Row 17 is the last one, so 18 is refused with 0.
  EXPECT_EQ(GetDlgUnitsRow(18, &r), 0);
  FreeDlgUnitsTable();
  EXPECT_EQ(GetDlgUnitsTable(), 0u);
  EXPECT_EQ(GetDlgUnitsRow(1, &r), 0);
}

TEST(LengthFields, OnlyDigitsAndPointsAreNumbers) {
  EXPECT_TRUE(IsNumberText("1000.25"));
  EXPECT_TRUE(IsNumberText("0.5"));
  // An exponent or a sign is refused even though C's own number parsing would accept it.
  EXPECT_FALSE(IsNumberText("1e2"));
  EXPECT_FALSE(IsNumberText("-1"));
  EXPECT_FALSE(IsNumberText("1,5"));
}

TEST(LengthFields, AFieldIsReadWhole) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, 0, 0, 0, nullptr);
  ASSERT_NE(parent, HWND(0));
  // For a child window the menu argument carries the control id, by which the field is later found
  // from its parent.
  HWND field = CreateWindowExA(0, "EDIT", "1000.25", WS_CHILD, 0, 0, 100, 20, parent,
                               static_cast<HMENU>(kThicknessField), 0, nullptr);
  ASSERT_NE(field, HWND(0));
  EXPECT_EQ(ReadDlgFieldText(parent, kThicknessField), "1000.25");
  EXPECT_DOUBLE_EQ(ReadSpinNumber(parent, kThicknessField), 1000.25);
  EXPECT_FALSE(IsSpinFieldEmpty(parent, kThicknessField));
  SetWindowTextA(field, "");
  EXPECT_TRUE(IsSpinFieldEmpty(parent, kThicknessField));
  // Destroys the child field as well.
  DestroyWindow(parent);
}

TEST(LengthFields, ConversionsGoThroughVirtualUnits) {
  // The target unit comes before the source: 1 inch becomes 72 points.
  EXPECT_NEAR(ConvertLength(1.0, kUnitPoints, kUnitInches), 72.0, 1e-9);
  EXPECT_NEAR(ConvertLength(720.0, kUnitInches, kUnitVirtual), 1.0, 1e-9);
  // The centimetre factor is the system's rounded 283.464 units.
  EXPECT_NEAR(ConvertLength(2.54, kUnitVirtual, kUnitCentimetres), 720.0, 0.01);
  EXPECT_DOUBLE_EQ(ConvertLength(3.5, kUnitCentimetres, kUnitCentimetres), 3.5);
}

}  // namespace
