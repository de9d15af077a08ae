// Lengths shown and typed in ruler units, spin texts, the popup value
// tables and the pen tables of the dialogs.
#include "base/settings/dialog_values.h"
#include "base/settings/pen_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DialogValues, LengthsShowWithThreeSignificantDigitsAndStoreTruncated) {
  char text[32] = {};
  // 540 virtual units are 0.75 inch or 1.905 cm; the third digit is rounded, giving 1.91.
  FormatSpinLength(540, 1, text, sizeof text);
  EXPECT_STREQ(text, "1.91");
  FormatSpinLength(540, 2, text, sizeof text);
  EXPECT_STREQ(text, "0.75");
  FormatSpinLength(0, 1, text, sizeof text);
  EXPECT_STREQ(text, "0");
  struct Case {
    double value;
    int32_t units, stored;
  };
  // Storing cuts off the fraction: 2 cm is 566.9 and becomes 566, 0.11 inch is 79.2 and becomes
  // 79. Results are also held between 0 and 32000, so 1000 inches does not give 720000.
  const Case cases[] = {{2, 1, 566}, {0.75, 2, 540}, {0.1, 2, 72}, {0.11, 2, 79},
                        {0, 2, 0},   {1000, 2, 32000}, {-1, 2, 0}};
  for (const Case& c : cases) EXPECT_EQ(RulerUnitsToLength(c.value, c.units), c.stored) << c.value;
}

TEST(DialogValues, SpinTextsReadAsNumbersOnlyWhenWhole) {
  struct Case {
    const char* text;
    int ok;
    double value;
  };
  // A lone point counts as 0, and a blank may end the number while a letter may not. Twenty
  // digits, "nan" and "inf" are refused, although strtod would accept them.
  const Case cases[] = {{".", 1, 0},   {"2", 1, 2},    {"1.5 ", 1, 1.5}, {"1.5 cm", 1, 1.5}, {"1.5x", 0, 0},
                        {"", 0, 0},    {"abc", 0, 0},  {"12345678901234567890", 0, 0},       {"-3", 1, -3},
                        {"nan", 0, 0}, {"inf", 0, 0}};
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(ParseSpinNumber(c.text, &v), c.ok) << c.text;
    // The value is compared only after success; what a refused text leaves in v is not part of the
    // contract.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(DialogValues, AValueOutsideItsTableSelectsNoValidEntry) {
  // 0x220 is middle and centre, the fifth of the nine alignments. 0x230 joins two horizontal bits,
  // so it gets 10, one past the table; 3 divisions get 9 in the same way, after eight choices.
  EXPECT_EQ(PopupEntryOfValue(AlignmentValues(), 0x220), 5);
  EXPECT_EQ(PopupEntryOfValue(AlignmentValues(), 0x230), 10);
  EXPECT_EQ(PopupEntryOfValue(StructureDisplayValues(), 3), 1);
  EXPECT_EQ(PopupEntryOfValue(StructureDisplayValues(), 1), 4);
  EXPECT_EQ(PopupEntryOfValue(PatternValues(), -1), 9);
  EXPECT_EQ(PopupEntryOfValue(HydrogenLabelValues(), -1), 5);
  EXPECT_EQ(PopupEntryOfValue(DivisionsValues(), 3), 9);
  EXPECT_EQ(PopupValueOfEntry(DivisionsValues(), 7), 16);
  EXPECT_EQ(PopupValueOfEntry(TextFormatValues(), 3), 2);
}

TEST(PenTables, EveryEntryFindsItselfAndOtherValuesFindNone) {
  // Entries count from 1. The round trip also shows that the values are distinct, since two equal
  // ones could not both return their own entry.
  for (int32_t e = 1; e <= kPenColorEntries; ++e) EXPECT_EQ(GetPenColorID(GetPenColor(e)), e);
  for (int32_t e = 1; e <= kPenWidthEntries; ++e) EXPECT_EQ(GetPenWidthID(GetPenWidth(e)), e);
  for (int32_t e = 1; e <= kPenStyleEntries; ++e) EXPECT_EQ(GetPenStyleID(GetPenStyle(e)), e);
  EXPECT_EQ(GetPenColor(3), 0x0000FFu) << "red in the low byte";
  EXPECT_EQ(GetPenColorID(0x123456), 9);
  // Widths 15 and 0 match nothing and share one answer, so the result must be checked before it is
  // used as an entry.
  EXPECT_EQ(GetPenWidthID(15), 11);
  EXPECT_EQ(GetPenWidthID(0), 11);
  EXPECT_EQ(GetPenStyleID(7), 5);
}

}  // namespace
