/*
 * Checks that the country follows the profile's iCountry and sCountry values and that the default
 * text font changes with it. Profile writes show only after the next QELInitCountry call, so each
 * step writes, initializes and then reads the getters.
 */
#include "core/locale/country.h"

#include "core/files/tests/temp_home.h"
#include "core/locale/default_font_seam.h"

#include <gtest/gtest.h>

namespace {

TEST(CoreCountry, FromTheProfile) {
  TempHome home;
  EXPECT_EQ(QELInitCountry(), 0);
  EXPECT_EQ(QELGetCountry(), 1);
  EXPECT_STREQ(QELGetDefaultTextFontFace(), "Arial");
  EXPECT_EQ(QELGetDefaultTextFontSize(), 120);

  // Code 81, or a name starting with "japan" in either case, selects 81. "Japa" is too short, and
  // other codes such as 49 give 1. A null name removes the entry.
  const struct {
    const char* code;
    const char* name;
    int32_t country;
  } cases[] = {
      {"81", nullptr, 81},   {"1", "japan", 81},  {"49", "Japanese", 81},
      {"49", "Germany", 1},  {"0", nullptr, 1},   {"1", "Jap", 1},  {"1", "Japa", 1},
  };
  for (const auto& c : cases) {
    WriteProfileString("intl", "iCountry", c.code);
    WriteProfileString("intl", "sCountry", c.name);
    EXPECT_EQ(QELInitCountry(), c.country != 1 ? 1 : 0) << c.code;
    EXPECT_EQ(QELGetCountry(), c.country) << c.code;
    EXPECT_EQ(QELIsJapanese(), c.country == 81 ? 1 : 0) << c.code;
  }
  // sCountry still holds "Japa" from the last case, so the code alone decides here.
  WriteProfileString("intl", "iCountry", "81");
  QELInitCountry();
  EXPECT_STREQ(QELGetDefaultTextFontFace(), "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
  EXPECT_EQ(QELGetDefaultTextFontSize(), 140);
  EXPECT_EQ(QELGetIntlCountry(), 81);

  // A null key deletes the whole section, which brings the defaults back.
  WriteProfileString("intl", nullptr, nullptr);
  QELInitCountry();
  EXPECT_EQ(QELGetIntlCountry(), 1);
  EXPECT_EQ(QELIsJapanese(), 0);
}

}  // namespace
