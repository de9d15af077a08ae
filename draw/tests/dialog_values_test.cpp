// Reading numbers typed into dialog fields, unit popups, and the check of
// a value against a row of the Settings dialog's limits table.
#include "draw/settings_dialog.h"
#include "draw/tests/draw_program.h"
#include "sketch/view/dialog_values.h"

#include <cmath>

namespace {

TEST(DialogValues, DimensionTextIsANumberUpToTheEndOrABlank) {
  struct Case {
    const char* text;
    int ok;
    double value;
    int32_t length;
  } cases[] = {
      {"", 0, kInvalidReal, 0},     {"1.5 ", 1, 1.5, 4},        {"1.5x", 0, kInvalidReal, 4},
      {"1e999", 0, kInvalidReal, 5}, {"-2", 1, -2, 2},          {" 3", 1, 3, 2},
      {"x", 0, kInvalidReal, 1},    {"0.25 cm", 1, 0.25, 7},
  };
  for (const Case& c : cases) {
    double v = 7;
    int32_t n = -1;
    EXPECT_EQ(ParseDimensionText(&n, &v, c.text), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    EXPECT_EQ(n, c.length) << '"' << c.text << '"';
  }
}

TEST(DialogValues, UnitPopupPositionsAndCodesMapBothWays) {
  const int32_t codes[] = {2, 1, 0, 2, 2};
  const int32_t positions[] = {0, 1, 2, 7, -1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(UnitCodeFromPopupIndex(positions[i]), codes[i]) << positions[i];
  for (int32_t unit = 0; unit <= 2; ++unit) EXPECT_EQ(UnitCodeFromPopupIndex(PopupIndexFromUnitCode(unit)), unit);
}

class LimitsCheck : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    ASSERT_NE(BuildSettingsLimitsTable(), 0u);
  }
  void TearDown() override {
    FreeSettingsLimitsTable();
    DrawProgramTest::TearDown();
  }
};

TEST_F(LimitsCheck, IntegerRowsInPointsCompareTenthsOfAPoint) {
  QELGlobalHandle table = GetSettingsLimitsTable();
  int32_t inside = 125;  // 12 points
  EXPECT_EQ(CheckValueAgainstLimits(table, &inside, 0, 1178, 3), 0);
  int32_t beyond = 7215;  // 721 points
  SetLimitsMessageShown(0);
  EXPECT_EQ(CheckValueAgainstLimits(table, &beyond, 0, 1178, 3), 1);
  EXPECT_EQ(LimitsMessageShown(), 1);
  EXPECT_NE(Messages().find("between 1 and 720 pt"), std::string::npos) << Messages();
  int32_t invalid = kInvalidInt;
  EXPECT_EQ(CheckValueAgainstLimits(table, &invalid, -1, 1178, 3), 1) << "the invalid mark is out of range";
}

TEST_F(LimitsCheck, RealRowsConvertFromVirtualUnitsAndCiteTheirUnit) {
  QELGlobalHandle table = GetSettingsLimitsTable();
  struct Case {
    double virtualValue;
    int32_t unit;
    int32_t row;
    int out;
    const char* cited;
  } cases[] = {
      {800, 0, 2, 1, "between 0.0 and 72.0 pt"},          // 80 pt of hash spacing
      {720, 0, 2, 0, ""},                                  // 72 pt: the maximum itself
      {0.02 * 720 / 2.54, 1, 1, 0, ""},                    // the least bond length typed in cm
      {0.005 * 720, 2, 1, 1, "between 0.01 and 10.0 inches"},
      {kInvalidReal, 1, 1, 1, "between 0.020 and 25.0 cm"},
      {NAN, 0, 1, 1, ""},
  };
  for (const Case& c : cases) {
    size_t before = Messages().size();
    EXPECT_EQ(CheckValueAgainstLimits(table, &c.virtualValue, c.unit, 1076, c.row), c.out) << c.virtualValue;
    if (c.cited[0] != '\0') {
      EXPECT_NE(Messages().find(c.cited, before), std::string::npos) << Messages();
    }
  }
  double rotation = 181;  // a double held in a row of whole numbers
  EXPECT_EQ(CheckValueAgainstLimits(table, &rotation, -1, 1161, 10), 1);
  rotation = 180.9;
  EXPECT_EQ(CheckValueAgainstLimits(table, &rotation, -1, 1161, 10), 0);
  EXPECT_EQ(CheckValueAgainstLimits(0, &rotation, -1, 1161, 10), 0) << "no table, no check";
}

// The rows that differ from the table's defaults, each at an edge it sets:
// plain numbers (-1) for counts and percentages, points for lengths.
TEST_F(LimitsCheck, EachRowKeepsItsOwnBounds) {
  QELGlobalHandle table = GetSettingsLimitsTable();
  struct Case {
    int32_t row;
    bool whole;  // the row holds whole numbers
    double value;
    int32_t unit;
    int out;
  } cases[] = {
      {3, true, 1, -1, 0},      {3, true, 0, -1, 1},       // atom number size 1 to 1638
      {3, true, 1638, -1, 0},   {3, true, 1639, -1, 1},
      {5, false, 100, -1, 0},   {5, false, 100.5, -1, 1},  // bond spacing percent
      {13, false, 1000, -1, 0}, {13, false, 1000.5, -1, 1},  // 3D RMS deviation
      {14, true, 999, -1, 0},   {14, true, 1000, -1, 1},   // sequence wrap
      {15, true, 0, -1, 0},     {15, true, 1000, -1, 1},   // sequence block size
      {4, false, 0, 0, 0},      {6, false, 730, 0, 1},     // margin and stereo width from 0 to 72 pt
      {7, false, 0, 0, 0},      {7, false, 730, 0, 1},     // line thickness likewise
      {8, false, 0, 0, 1},      {9, false, 7200, 0, 0},    // arrow and grid length: 1 to 720 pt
      {16, false, 0, 0, 0},     {17, false, 7000, 0, 1},   // sequence spacings, in the unit itself
      {18, false, 700, 0, 0},
      {19, false, 1, 0, 0},     {19, false, 0.5, 0, 1},    // bracket height from 0.1 pt
      {20, false, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " value " << c.value << " unit " << c.unit);
    int32_t whole = static_cast<int32_t>(c.value);
    double real = c.value;
    const void* value = c.whole ? static_cast<const void*>(&whole) : static_cast<const void*>(&real);
    EXPECT_EQ(CheckValueAgainstLimits(table, value, c.unit, 1076, c.row), c.out);
  }
}

}  // namespace
