/*
 * Drives the virtual clock behind the Win32 time calls: a test sets a tick count, a local time or
 * a zone offset, then reads the outcome back through GetTickCount, GetLocalTime, GetSystemTime and
 * the C time helpers. The clock is shared by the whole process, so the fixture goes back to the
 * real one after each test. The file-time test sets no clock and converts fixed dates instead.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

class PlatformClock : public ::testing::Test {
 protected:
  void TearDown() override { VokaClockUseReal(); }
};

SYSTEMTIME Make(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms = 0) {
  SYSTEMTIME st = {};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  st.wMilliseconds = ms;
  return st;
}

}  // namespace

TEST_F(PlatformClock, SetAndAdvanceDriveTickCountAndTimeOfDay) {
  VokaClockSet(1000);
  EXPECT_TRUE(VokaClockIsVirtual());
  EXPECT_EQ(GetTickCount(), 1000u);
  VokaClockSetLocalTime(Make(2024, 2, 28, 23, 59, 59, 500));
  // 59.500 s plus 0.600 s is 60.100 s, which carries past midnight into 29 February and leaves 100
  // ms. The tick count goes from 1000 to 1600, so setting the local time did not disturb it.
  VokaClockAdvance(600);
  EXPECT_EQ(GetTickCount(), 1600u);
  SYSTEMTIME st;
  GetLocalTime(&st);
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 2);
  EXPECT_EQ(st.wDay, 29) << "2024 is a leap year";
  EXPECT_EQ(st.wHour, 0);
  EXPECT_EQ(st.wSecond, 0);
  EXPECT_EQ(st.wMilliseconds, 100);
  EXPECT_EQ(st.wDayOfWeek, 4) << "a Thursday";
  // Sleep advances a virtual clock at once.
  Sleep(60000);
  EXPECT_EQ(GetTickCount(), 61600u);
  GetLocalTime(&st);
  EXPECT_EQ(st.wMinute, 1);
}

TEST_F(PlatformClock, TickCountWrapsAt32Bits) {
  VokaClockSet(0xFFFFFFF0ull);
  // 0xFFFFFFF0 + 0x20 = 0x100000010: the 64-bit count keeps the carry, the 32-bit one drops it and
  // restarts at 0x10.
  VokaClockAdvance(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(GetTickCount64(), 0x100000010ull);
}

TEST_F(PlatformClock, ZoneOffsetSeparatesLocalAndSystemTime) {
  // The offset is in minutes ahead of UTC, so 00:30 local less 1 h 30 min is 23:00 on the day
  // before, in the old year.
  VokaClockSetZoneOffset(90);
  VokaClockSetLocalTime(Make(2000, 1, 1, 0, 30, 0));
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  EXPECT_EQ(utc.wYear, 1999);
  EXPECT_EQ(utc.wMonth, 12);
  EXPECT_EQ(utc.wDay, 31);
  EXPECT_EQ(utc.wHour, 23);
  EXPECT_EQ(utc.wMinute, 0);
  time_t t = VokaTime(nullptr);
  EXPECT_EQ(t, 946681200);  // 1999-12-31 23:00:00 UTC
  struct tm local;
  ASSERT_TRUE(VokaLocalTime(t, &local));
  // struct tm counts years from 1900 and months from 0, hence 100 and 0 for January 2000.
  EXPECT_EQ(local.tm_year, 100);
  EXPECT_EQ(local.tm_mon, 0);
  EXPECT_EQ(local.tm_mday, 1);
  EXPECT_EQ(local.tm_min, 30);
  EXPECT_EQ(local.tm_wday, 6);
  EXPECT_EQ(local.tm_yday, 0);
}

TEST_F(PlatformClock, FileTimeConversions) {
  SYSTEMTIME st = Make(1970, 1, 1, 0, 0, 1);
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  // A FILETIME counts 100 ns units from 1601 in two 32-bit halves. One second past the Unix epoch
  // adds 10000000 to 116444736000000000.
  uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  EXPECT_EQ(v, 116444736010000000ull);
  EXPECT_EQ(VokaFileTimeToUnix(ft), 1);
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 1970);
  EXPECT_EQ(back.wSecond, 1);
  EXPECT_EQ(back.wDayOfWeek, 4);
  FILETIME epoch = VokaUnixToFileTime(0);
  ASSERT_TRUE(FileTimeToSystemTime(&epoch, &back));
  EXPECT_EQ(back.wYear, 1970);
  FILETIME zero = {0, 0};
  ASSERT_TRUE(FileTimeToSystemTime(&zero, &back));
  EXPECT_EQ(back.wYear, 1601);
  EXPECT_EQ(back.wDayOfWeek, 1) << "1 January 1601 was a Monday";
  // Out-of-range fields are refused, the Gregorian leap rule applies.
  SYSTEMTIME bad = Make(1900, 2, 29, 0, 0, 0);
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  // 2000 divides by 400 and has a 29 February; 1900 divides by 100 but not by 400 and has none.
  bad = Make(2000, 2, 29, 0, 0, 0);
  EXPECT_TRUE(SystemTimeToFileTime(&bad, &ft));
  bad = Make(2001, 13, 1, 0, 0, 0);
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  bad = Make(2001, 1, 1, 24, 0, 0);
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
}
