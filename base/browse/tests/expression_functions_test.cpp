// The expression functions of default-data boxes: rounding halves away
// from zero, truncating toward zero, the True/False words, and the number
// format of a real default.
#include "base/browse/expression_functions.h"
#include "base/browse/record_display.h"
#include "base/forms/box_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One input with the result expected from each function: a double for Round, a 32-bit integer for
// Trunc.
struct RealCase {
  double in;
  double rounded;
  int32_t truncated;
};

TEST(ExpressionFunctions, RoundAndTruncTable) {
  // The halves tell the two functions apart: -0.5 rounds to -1 but truncates to 0, and 2.5 rounds
  // to 3, not to the even 2. 1e12 does not fit 32 bits, so both results stop at 2147483647,
  // Round's too although it is handed back as a double.
  const RealCase cases[] = {
      {-0.5, -1.0, 0}, {0.5, 1.0, 0},   {2.5, 3.0, 2},   {-2.5, -3.0, -2},
      {-1.7, -2.0, -1}, {1.7, 2.0, 1},  {0.0, 0.0, 0},   {1e12, 2147483647.0, 2147483647},
  };
  for (const RealCase& c : cases) {
    QData result{};
    double x = c.in;
    // The return value is the type code of the result and tells which member to read: 3 goes with
    // integer, 4 with real, and 1 with text in the TrueFalse test.
    EXPECT_EQ(Trunc(&x, &result), 3) << c.in;
    EXPECT_EQ(result.integer, c.truncated) << c.in;
    // Loaded again so that Round gets the table's input even if Trunc wrote through its pointer.
    x = c.in;
    EXPECT_EQ(Round(&x, &result), 4) << c.in;
    EXPECT_DOUBLE_EQ(result.real, c.rounded) << c.in;
  }
}

TEST(ExpressionFunctions, TrueFalseWords) {
  // 0.001 must give "True": the test is against zero itself, not against the value cut to an
  // integer.
  const std::pair<double, const char*> cases[] = {{0.0, "False"}, {0.001, "True"}, {-3.0, "True"}};
  for (const auto& c : cases) {
    QData result{};
    double x = c.first;
    ASSERT_EQ(TrueFalse(&x, &result), 1);
    ASSERT_NE(result.text, nullptr);
    EXPECT_STREQ(result.text, c.second);
    QFreeData(&result, 1);
  }
}

TEST(ExpressionFunctions, TableHasFourEntriesWithTheirTypes) {
  int32_t count = 0;
  const QAppFunctionEntry* table = BaseAppFunctions(&count);
  // An assertion that ends the test, because table[3] below would be read past the end of a
  // shorter table.
  ASSERT_EQ(count, 4);
  EXPECT_STREQ(table[0].name, "Box");
  EXPECT_EQ(table[0].argumentType, 1);
  EXPECT_EQ(table[0].resultType, 3);
  EXPECT_STREQ(table[1].name, "TrueFalse");
  EXPECT_EQ(table[1].resultType, 1);
  EXPECT_EQ(table[3].resultType, 3);
}

TEST(ExpressionFunctions, BoxWithoutFormGivesNothing) {
  SetExpressionForm(nullptr);
  const char* name = "amw";
  // A text argument is passed as the address of the char pointer, just as the numeric functions
  // get the address of a double.
  const char* argument = name;
  QData result{};
  EXPECT_EQ(Box(&argument, &result), 0);
}

std::string Computed(const char* expression, int32_t decimals, int32_t scientific) {
  FieldDisplay display{};
  InitFieldDisplay(&display);
  display.field = -1;
  display.defaultKind = kDefaultCalc;
  std::snprintf(display.defaultStr, sizeof display.defaultStr, "%s", expression);
  display.decimals = decimals;
  display.scientific = scientific;
  QELGlobalHandle value = 0;
  int32_t displayClass = 0;
  std::string text = "<none>";
  if (ComputeDefaultValue(&value, &displayClass, &display) && value != 0) {
    text = static_cast<const char*>(QELGlobalLock(value));
    QELGlobalUnlock(value);
    qelGlobalFree(value);
  }
  // Outside the if, so a compiled expression is released even when no value came out.
  if (display.compiledCalc != nullptr) QFree(display.compiledCalc);
  return text;
}

TEST(ExpressionFunctions, RealDefaultsFollowTheFormat) {
  // Must come before the first Computed call, since the expressions below use Round, Trunc and
  // TrueFalse by name.
  RegisterExpressionFunctions();
  // A zero under a fixed-point format prints with %g, as "0".
  EXPECT_EQ(Computed("0.0", 2, 0), "0");
  // 1.25 is exact in binary, so this is a true tie: formatting takes the even digit, 1.2, where
  // the Round function would go away from zero.
  EXPECT_EQ(Computed("1.25", 1, 0), "1.2");
  EXPECT_EQ(Computed("Round(-0.5)", 1, 0), "-1.0");
  EXPECT_EQ(Computed("Trunc(-1.7)", 0, 0), "-1");
  EXPECT_EQ(Computed("TrueFalse(0)", 0, 0), "False");
}

// Beyond 1e40 either way a fixed-point format would print a wall of digits
// or a bare zero, so the number goes to %g; at the limit it stays fixed.
TEST(ExpressionFunctions, RealsBeyondTheFixedRangePrintWithG) {
  RegisterExpressionFunctions();
  // 1e-39 is still inside the range and prints as "0.00", while 1e-41 is outside and keeps its
  // digits. With scientific set, decimals still counts: 1e41 with 2 gives "1.00e+41".
  struct Case {
    const char* expression;
    int32_t decimals;
    int32_t scientific;
    const char* shown;
  } cases[] = {
      {"1e41", 2, 0, "1e+41"},
      {"-1e41", 2, 0, "-1e+41"},
      {"1e-41", 2, 0, "1e-41"},
      {"1e-39", 2, 0, "0.00"},
      {"1e40", 0, 0, "10000000000000000303786028427003666890752"},
      {"1e41", 2, 1, "1.00e+41"},
  };
  for (const Case& c : cases) EXPECT_EQ(Computed(c.expression, c.decimals, c.scientific), c.shown) << c.expression;
}

}  // namespace
