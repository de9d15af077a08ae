/*
 * Checks dates in both directions: packed values and pictures into text, and text back into packed
 * values. Tests that depend on the profile use the locale fixture, which reloads the settings
 * after each change and restores the defaults at the end. The pure calendar tests need no settings
 * and run without it. Many cases start from a known value in the output, so a write on failure
 * would show.
 */
#include "core/locale/date_time.h"

#include "core/locale/tests/locale_fixture.h"
#include "core/memory/global_handle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Format(const char* picture, int32_t day, int32_t month, int32_t year) {
  char buffer[kQELDateTextSize];
  return QELFormatDate(buffer, picture, day, month, year);
}

std::string TakeString(QELGlobalHandle h) {
  if (h == 0) return "<none>";
  std::string text = static_cast<const char*>(QELGlobalLock(h));
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return text;
}

using CoreDates = LocaleTest;

TEST_F(CoreDates, FormatsByPicture) {
  // Three d's give the first four letters of the day name, so Wednesday becomes "Wedn".
  EXPECT_EQ(Format("ddd, MMM d, yyyy", 15, 7, 1998), "Wedn, July 15, 1998");
  EXPECT_EQ(Format("dddd dd/MM/yy", 5, 3, 1998), "Thursday 05/03/98");
  // Quoted text is copied without its quotes and is not read as a picture. Single and double
  // quotes both work, so "yy" in quotes stays as letters.
  EXPECT_EQ(Format("d 'of' MMMM", 15, 7, 1998), "15 of July");
  EXPECT_EQ(Format("\"yy\"yy", 1, 1, 1950), "yy50");
  EXPECT_EQ(Format("dD", 9, 1, 1999), "99") << "d and D are separate runs";
  // A run of five d's or m's produces nothing, which leaves only the bar.
  EXPECT_EQ(Format("ddddd|mmmmm", 9, 1, 1999), "|");
  EXPECT_EQ(Format("m/d/y", 9, 1, 1999), "1/9/99");
}

TEST_F(CoreDates, TwoDigitYearsOnlyForTheTwentiethCentury) {
  const struct {
    int32_t year;
    const char* text;
  } cases[] = {{1901, "01"}, {1999, "99"}, {1900, "1900"}, {2000, "2000"}, {2024, "2024"},
               {1850, "1850"}};
  for (const auto& c : cases) EXPECT_EQ(Format("yy", 1, 1, c.year), c.text) << c.year;
  // A year outside that range is written in full even for a run of five, while 1990 gives nothing.
  EXPECT_EQ(Format("yyyyy", 1, 1, 2024), "2024");
  EXPECT_EQ(Format("yyyyy", 1, 1, 1990), "");
}

TEST_F(CoreDates, MissingNamesAreBlanks) {
  // Without the name table each name becomes a single blank, so the picture still yields its
  // separator.
  QELFreeDateStrings();
  EXPECT_EQ(Format("MMMM|dddd", 15, 7, 1998), " | ");
}

TEST(CoreDateMath, DayOfWeek) {
  // Each row is day, month, year and the expected weekday. The rows include a leap day in 2000 and
  // the first day of 1900, on either side of the century rule.
  const int32_t cases[][4] = {{15, 7, 1998, 3}, {1, 1, 2000, 6}, {29, 2, 2000, 2},
                              {1, 1, 1900, 1},  {31, 12, 1999, 5}, {1, 3, 9900, 4}};
  for (const auto& c : cases) EXPECT_EQ(QELDayOfWeek(c[0], c[1], c[2]), c[3]) << c[2];
}

TEST(CoreDateMath, PackingValidates) {
  // Each row is day, month, year and the packed result, with 0 for a refused date. Year 96 becomes
  // 1996, a leap year, but year 0 becomes 1900, which has no February 29.
  const int32_t cases[][4] = {
      {29, 2, 96, 19960229},   {29, 2, 0, 0},         {29, 2, 1900, 0},
      {29, 2, 2000, 20000229}, {28, 2, 1900, 19000228}, {31, 4, 1999, 0},
      {1, 13, 1999, 0},        {0, 1, 1999, 0},       {15, 7, 5, 19050715},
      {31, 12, 1999, 19991231}, {29, 2, 2100, 0},     {1, 1, -5, 0},
  };
  for (const auto& c : cases) {
    // The -1 must survive a refused date, which shows that nothing is written on failure.
    int32_t date = -1;
    EXPECT_EQ(QELDatePack(&date, c[0], c[1], c[2]), c[3] != 0 ? 1 : 0) << c[2] << "-" << c[1];
    EXPECT_EQ(date, c[3] != 0 ? c[3] : -1);
  }
  int32_t day = 0, month = 0, year = 0;
  EXPECT_EQ(QELDateUnpack(19980715, &day, &month, &year), 1);
  EXPECT_EQ(day, 15);
  EXPECT_EQ(month, 7);
  EXPECT_EQ(year, 1998);
  // Unpacking validates too: February 30 is refused although its digits split without trouble.
  EXPECT_EQ(QELDateUnpack(19980230, &day, &month, &year), 0);
  int32_t a = 19980715, b = 19990101;
  EXPECT_EQ(QELCompareDates(&a, &b), -1);
  EXPECT_EQ(QELCompareDates(&b, &a), 1);
  EXPECT_EQ(QELCompareDates(&a, &a), 0);
}

TEST_F(CoreDates, ParsesInTheDefaultOrder) {
  // The second column is the number of characters read. In " 7 / 15 / 1998 tail" the year ends at
  // character 14, and the rest is ignored. "2/29/00" fails because the year is taken as 1900, and
  // "7-15-98" because the separator is '/'.
  const struct {
    const char* text;
    int32_t read;
    int32_t date;
  } cases[] = {
      {"2/29/00", -1, 0},        {"2/29/96", 7, 19960229}, {"2/29/1900", -1, 0},
      {"2/29/2000", 9, 20000229}, {" 7 / 15 / 1998 tail", 14, 19980715},
      {"7-15-98", -1, 0},        {"7/15", -1, 0},          {"", -1, 0},
  };
  for (const auto& c : cases) {
    int32_t date = 0;
    EXPECT_EQ(QELParseDate(&date, c.text), c.read) << c.text;
    EXPECT_EQ(date, c.date) << c.text;
    EXPECT_EQ(QELIsDate(&date, c.text), c.read > 0 ? 1 : 0) << c.text;
  }
}

TEST_F(CoreDates, OrderAndSeparatorFollowThePicture) {
  const struct {
    const char* picture;
    int32_t order;
    const char* text;
    int32_t date;
  } cases[] = {
      {"dd.MM.yyyy", kQELDayMonthYear, "15.7.1998", 19980715},
      {"yyyy-MM-dd", kQELYearMonthDay, "1998-07-15", 19980715},
      {"yy/dd/mm", kQELYearDayMonth, "98/15/07", 19980715},
      {"M/d/yy", kQELMonthDayYear, "7/15/98", 19980715},
  };
  for (const auto& c : cases) {
    // Set rereads the settings, so the order and the separator are derived anew from each picture.
    Set("sShortDate", c.picture);
    EXPECT_EQ(QELGetDateOrder(), c.order) << c.picture;
    int32_t date = 0;
    EXPECT_GT(QELParseDate(&date, c.text), 0) << c.picture;
    EXPECT_EQ(date, c.date) << c.picture;
  }
  Set("sShortDate", "dd.MM.yyyy");
  EXPECT_EQ(TakeString(QELDateString(19980715)), "15.07.1998");
  EXPECT_EQ(TakeString(QELDateString(19980230)), "");
}

TEST_F(CoreDates, SetDateFormatBuildsPictures) {
  QELSetDateFormat("", "-", kQELDayMonthYear);
  EXPECT_STREQ(qelLocaleSettings().date_picture, "d-mm-yy");
  EXPECT_EQ(TakeString(QELDateString(19980715)), "15-07-98");
  // The empty separator keeps the '-' of the call before, and the new order rebuilds the picture
  // around it.
  QELSetDateFormat(nullptr, "", kQELYearDayMonth);
  EXPECT_STREQ(qelLocaleSettings().date_picture, "yy-d-mm");
  QELSetDateFormat("", ".", kQELMonthDayYear);
  EXPECT_STREQ(qelLocaleSettings().date_picture, "yy-d-mm") << "order 0 keeps the picture";
  EXPECT_EQ(QELGetDateOrder(), kQELMonthDayYear);
  // In a picture given by the caller the bar is an ordinary character and is copied as it is.
  QELSetDateFormat("yyyy|MM|dd", "|", kQELYearMonthDay);
  EXPECT_STREQ(qelLocaleSettings().date_picture, "yyyy|MM|dd");
}

TEST_F(CoreDates, CurrentDateAndTimeComeFromTheClock) {
  SYSTEMTIME now{};
  now.wYear = 1998;
  now.wMonth = 7;
  now.wDay = 15;
  now.wHour = 13;
  now.wMinute = 5;
  now.wSecond = 9;
  // Fixes the clock, so the packed values and the texts can be compared exactly.
  VokaClockSetLocalTime(now);
  int32_t date = 0;
  int32_t time = 0;
  EXPECT_EQ(QELGetCurrentDate(&date), 1);
  EXPECT_EQ(date, 19980715);
  EXPECT_EQ(QELGetCurrentTime(&time), 1);
  EXPECT_EQ(time, 13 << 16 | 5 << 8 | 9);
  EXPECT_EQ(TakeString(QELDateString(date)), "7/15/98");
  EXPECT_EQ(TakeString(QELTimeString(time)), "01:05:09 PM");
  // Gives the real clock back, so that later tests do not see the fixed time.
  VokaClockUseReal();
}

}  // namespace
