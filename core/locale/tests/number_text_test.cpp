/*
 * Checks which texts count as numbers, and that converting to the locale's decimal character and
 * back restores the text.
 */
#include "core/locale/number_text.h"

#include "core/locale/tests/locale_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CoreNumberText = LocaleTest;

TEST_F(CoreNumberText, WhatIsANumber) {
  // Three minus signs or two exponent letters are too many, "e" and "." lack a digit, and '+' is
  // not accepted at all.
  const struct {
    const char* text;
    int number;
  } cases[] = {
      {"2.5", 1}, {"1e-5", 1}, {"-3", 1},   {"--3", 1},  {"1.2.3", 0}, {"12 cm", 0},
      {"+3", 0},  {"", 0},     {"e", 0},    {"1-2-3-", 0}, {"1eE2", 0}, {".", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(QELIsNumberText(c.text, 1), c.number) << c.text;
  EXPECT_EQ(QELIsNumberText(nullptr, 1), 0);
}

TEST_F(CoreNumberText, ConvertsBetweenPointAndTheLocaleDecimal) {
  // With the default '.' both directions would change nothing, so the test needs another
  // character.
  Set("sDecimal", ",");
  EXPECT_EQ(QELGetDecimalChar(), ',');
  char text[] = "2.5";
  EXPECT_NE(QELConvertDecimal(text, 1), 0);
  EXPECT_STREQ(text, "2,5");
  // Mode 1 accepts only '.', so the converted text no longer passes.
  EXPECT_EQ(QELIsNumberText(text, 1), 0);
  EXPECT_NE(QELConvertDecimal(text, 2), 0);
  EXPECT_STREQ(text, "2.5");
  for (std::string unchanged : {"1.2.3", "12 cm"}) {
    std::string buffer = unchanged;
    EXPECT_EQ(QELConvertDecimal(buffer.data(), 1), 0);
    EXPECT_EQ(buffer, unchanged);
  }
}

}  // namespace
