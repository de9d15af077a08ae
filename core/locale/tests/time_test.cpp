/*
 * Checks the packing of times, their text under both clock settings and the parsing of typed
 * times. Packing is tested without settings. The text and parsing tests use the locale fixture,
 * whose changes to the profile are reread at once and undone after each test.
 */
#include "core/locale/date_time.h"

#include "core/locale/tests/locale_fixture.h"
#include "core/memory/global_handle.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

std::string TimeText(int32_t hour, int32_t minute, int32_t second) {
  int32_t packed = 0;
  QELTimePack(&packed, hour, minute, second);
  QELGlobalHandle h = QELTimeString(packed);
  if (h == 0) return "<none>";
  std::string text = static_cast<const char*>(QELGlobalLock(h));
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return text;
}

// Builds the expected value independently of QELTimePack and without its range checks.
int32_t Packed(int32_t hour, int32_t minute, int32_t second) {
  return hour << 16 | minute << 8 | second;
}

using CoreTimes = LocaleTest;

TEST(CoreTimePack, RangesAndUnpacking) {
  int32_t t = -1;
  EXPECT_EQ(QELTimePack(&t, 23, 59, 59), 1);
  EXPECT_EQ(t, Packed(23, 59, 59));
  t = -1;
  // Each row breaks one limit, and t must keep its -1.
  for (const auto& bad : {std::array<int32_t, 3>{24, 0, 0}, {0, 60, 0}, {0, 0, 60}, {-1, 0, 0}}) {
    EXPECT_EQ(QELTimePack(&t, bad[0], bad[1], bad[2]), 0);
    EXPECT_EQ(t, -1);
  }
  int32_t packed = Packed(13, 5, 9);
  int32_t hour = 0, second = 0;
  // A null output pointer is skipped, and the other fields are still filled.
  EXPECT_EQ(QELTimeUnpack(&packed, &hour, nullptr, &second), 1);
  EXPECT_EQ(hour, 13);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(QELTimeUnpack(nullptr, &hour, nullptr, nullptr), 0);
  // Only bits 16-20, 8-14 and 0-6 are read.
  int32_t noisy = 1 << 21 | 13 << 16 | 1 << 15 | 5 << 8 | 1 << 7 | 9;
  int32_t minute = 0;
  EXPECT_EQ(QELTimeUnpack(&noisy, &hour, &minute, &second), 1);
  EXPECT_EQ(hour, 13);
  EXPECT_EQ(minute, 5);
  EXPECT_EQ(second, 9);
  int32_t a = Packed(1, 0, 0), b = Packed(0, 59, 59);
  // Plain comparison works because the hour has the highest bits: 1:00:00 is 65536 and 0:59:59 is
  // 15163.
  EXPECT_EQ(QELCompareTimes(&a, &b), 1);
}

TEST_F(CoreTimes, StringsWithTheTwelveHourClock) {
  // Midnight packs to 0, the value for which no string is made.
  EXPECT_EQ(TimeText(0, 0, 0), "<none>");
  EXPECT_EQ(TimeText(12, 30, 0), "12:30:00 PM");
  EXPECT_EQ(TimeText(0, 15, 0), "12:15:00 AM");
  EXPECT_EQ(TimeText(11, 59, 59), "11:59:59 AM");
  EXPECT_EQ(TimeText(13, 5, 9), "01:05:09 PM");
}

TEST_F(CoreTimes, StringsWithTheProfileSettings) {
  Set("iTime", "1");
  Set("sTime", ".");
  EXPECT_EQ(TimeText(13, 5, 9), "13.05.09");
  // Only the clock changes here; the '.' set above stays in the profile.
  Set("iTime", "0");
  Set("s2359", "pm");
  EXPECT_EQ(TimeText(13, 5, 9), "01.05.09 pm");
  Set("s2359", "P.M.");  // suffixes keep three characters
  EXPECT_EQ(TimeText(13, 5, 9), "01.05.09 P.M");
}

TEST_F(CoreTimes, ParsingWithTheTwelveHourClock) {
  // Without a suffix an hour from 1 to 11 is taken as afternoon, so "3:00" is 15:00. "3:00 am"
  // fails because suffixes are compared with case, and "13:00" because it becomes hour 25.
  const struct {
    const char* text;
    int ok;
    int32_t time;
  } cases[] = {
      {"3:00", 1, Packed(15, 0, 0)},       {"3:00 AM", 1, Packed(3, 0, 0)},
      {"12:00 AM", 1, Packed(0, 0, 0)},    {"12:00 PM", 1, Packed(12, 0, 0)},
      {"12:10", 1, Packed(12, 10, 0)},     {"11:30:15 PM", 1, Packed(23, 30, 15)},
      {"3:00 am", 0, -1},                  {"3:00 AM PM", 0, -1},
      {"13:00", 0, -1},
  };
  for (const auto& c : cases) {
    int32_t t = -1;
    EXPECT_EQ(QELParseTime(&t, c.text), c.ok) << c.text;
    EXPECT_EQ(t, c.time) << c.text;
  }
}

TEST_F(CoreTimes, ParsingWithTheTwentyFourHourClock) {
  Set("iTime", "1");
  int32_t t = -1;
  // The 24-hour clock accepts no suffix, even a correct one.
  EXPECT_EQ(QELParseTime(&t, "3:00 PM"), 0);
  EXPECT_EQ(QELParseTime(&t, "15:30:10"), 1);
  EXPECT_EQ(t, Packed(15, 30, 10));
  // Missing minutes and seconds count as 0.
  EXPECT_EQ(QELParseTime(&t, "3"), 1);
  EXPECT_EQ(t, Packed(3, 0, 0));
  // A fourth number is refused, not ignored.
  EXPECT_EQ(QELParseTime(&t, "1:2:3:4"), 0);
}

}  // namespace
