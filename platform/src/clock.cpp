// The platform clock: real by default, virtual once a test takes it over.
#include "platform/clock.h"

#include <mutex>
#include <time.h>

namespace {

constexpr int64_t kDefaultVirtualUtcMs = 946684800000LL;  // 2000-01-01 UTC
// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeUnixOffset = 116444736000000000LL;
constexpr int64_t kMsPerDay = 86400000LL;

// Guarded by mutex. tick_ms and utc_ms count only while is_virtual is set; otherwise readings come
// from the system clocks and both may hold stale values.
struct Clock {
  // Not recursive: the helpers below that take a Clock& do not lock it, so the caller must hold it
  // already.
  std::mutex mutex;
  bool is_virtual = false;
  uint64_t tick_ms = 0;
  int64_t utc_ms = kDefaultVirtualUtcMs;
  int32_t zone_minutes = 0;
};

// Allocated once and never deleted, so the clock still works when called from destructors of
// static objects during exit.
Clock& TheClock() {
  static Clock* clock = new Clock;
  return *clock;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Count years from March, so a leap day falls at the end of the year and shifts no later month.
  // January 1970 becomes month 10, counted from zero, of 1969.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153 * month + 2) / 5, with March as month 0, gives the days before each month: April, month
  // 1, gives 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Take out the leap days before dividing by 365. The last term matters only on day 146096, the
  // end of an era, which would otherwise give year 400 instead of 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(int64_t y, unsigned m) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Milliseconds since 1970 of a calendar time, or false when a field is
// out of range.
bool MsFromSystemTime(const SYSTEMTIME& st, int64_t* ms) {
  // The month is tested before DaysInMonth uses it as an index. wDayOfWeek is not looked at, so a
  // wrong one does not matter.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 ||
      st.wSecond > 59 || st.wMilliseconds > 999)
    return false;
  int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay);
  *ms = days * kMsPerDay + ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * 1000LL +
        st.wMilliseconds;
  return true;
}

// Inverse of MsFromSystemTime. Outside the years 1601 to 30827 it returns false and leaves st
// untouched.
bool SystemTimeFromMs(int64_t ms, SYSTEMTIME* st) {
  // Round down, not towards zero, so that rest is never negative. For ms = -1, days is -1 and rest
  // 86399999, which is 1969-12-31 23:59:59.999.
  int64_t days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  int64_t rest = ms - days * kMsPerDay;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, &y, &m, &d);
  if (y < 1601 || y > 30827) return false;
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  // 1970-01-01 was a Thursday.
  st->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);
  st->wHour = static_cast<WORD>(rest / 3600000);
  st->wMinute = static_cast<WORD>(rest / 60000 % 60);
  st->wSecond = static_cast<WORD>(rest / 1000 % 60);
  st->wMilliseconds = static_cast<WORD>(rest % 1000);
  return true;
}

int64_t RealUtcMs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Offset of local time from UTC at a given UTC instant, in milliseconds.
int64_t ZoneOffsetMs(Clock& c, int64_t utc_ms) {
  // The virtual zone is one fixed offset for all instants, whereas the real one can change with
  // utc_ms through daylight saving.
  if (c.is_virtual) return static_cast<int64_t>(c.zone_minutes) * 60000;
  time_t t = static_cast<time_t>(utc_ms >= 0 ? utc_ms / 1000 : (utc_ms - 999) / 1000);
  struct tm local;
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

int64_t NowUtcMs(Clock& c) { return c.is_virtual ? c.utc_ms : RealUtcMs(); }

// Only the switch from real to virtual resets the time; later calls keep what a test has set.
// Setters call this before storing their value, or the reset would overwrite it.
void MakeVirtual(Clock& c) {
  if (!c.is_virtual) {
    c.is_virtual = true;
    c.tick_ms = 0;
    c.utc_ms = kDefaultVirtualUtcMs;
  }
}

}  // namespace

ULONGLONG GetTickCount64() {
  Clock& c = TheClock();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.is_virtual) return c.tick_ms;
  }
  // Needs no lock, as it touches no shared state. CLOCK_MONOTONIC does not jump when the system
  // time is set.
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

// Wraps to 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  if (lpSystemTime == nullptr) return;
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  SystemTimeFromMs(NowUtcMs(c), lpSystemTime);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (lpSystemTime == nullptr) return;
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  int64_t utc = NowUtcMs(c);
  SystemTimeFromMs(utc + ZoneOffsetMs(c, utc), lpSystemTime);
}

void GetSystemTimeAsFileTime(LPFILETIME lpFileTime) {
  if (lpFileTime == nullptr) return;
  Clock& c = TheClock();
  int64_t ms;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    ms = NowUtcMs(c);
  }
  uint64_t v = static_cast<uint64_t>(ms * 10000 + kFileTimeUnixOffset);
  lpFileTime->dwLowDateTime = static_cast<DWORD>(v);
  lpFileTime->dwHighDateTime = static_cast<DWORD>(v >> 32);
}

void Sleep(DWORD dwMilliseconds) {
  Clock& c = TheClock();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.is_virtual) {
      c.tick_ms += dwMilliseconds;
      c.utc_ms += dwMilliseconds;
      return;
    }
  }
  timespec ts;
  ts.tv_sec = dwMilliseconds / 1000;
  ts.tv_nsec = static_cast<long>(dwMilliseconds % 1000) * 1000000;
  // A signal can interrupt nanosleep; it then stores the time left in ts, and the loop sleeps only
  // that remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

static uint64_t FileTimeValue(const FILETIME& ft) {
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

static FILETIME MakeFileTime(uint64_t v) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(v);
  ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
  return ft;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  int64_t ms;
  if (lpSystemTime == nullptr || lpFileTime == nullptr || !MsFromSystemTime(*lpSystemTime, &ms))
    return FALSE;
  *lpFileTime = MakeFileTime(static_cast<uint64_t>(ms * 10000 + kFileTimeUnixOffset));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  if (lpFileTime == nullptr || lpSystemTime == nullptr) return FALSE;
  uint64_t v = FileTimeValue(*lpFileTime);
  if (v > 0x7FFFFFFFFFFFFFFFull) return FALSE;
  int64_t ms = (static_cast<int64_t>(v) - kFileTimeUnixOffset) / 10000;
  // Division cuts towards zero, so before 1970 a partial millisecond needs one step down: 1 unit
  // before 1970 gives 0, then -1.
  if (static_cast<int64_t>(v) < kFileTimeUnixOffset && (static_cast<int64_t>(v) - kFileTimeUnixOffset) % 10000)
    --ms;
  return SystemTimeFromMs(ms, lpSystemTime) ? TRUE : FALSE;
}

// The shift is applied to the full value, so digits below a millisecond survive. The input is read
// before out is written, so both may point to the same object.
static BOOL ShiftFileTime(const FILETIME* in, LPFILETIME out, bool to_local) {
  if (in == nullptr || out == nullptr) return FALSE;
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  int64_t v = static_cast<int64_t>(FileTimeValue(*in));
  if (v < 0) return FALSE;
  int64_t ms = (v - kFileTimeUnixOffset) / 10000;
  int64_t shift = ZoneOffsetMs(c, ms) * 10000;
  int64_t r = to_local ? v + shift : v - shift;
  if (r < 0) return FALSE;
  *out = MakeFileTime(static_cast<uint64_t>(r));
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  return ShiftFileTime(lpFileTime, lpLocalFileTime, true);
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  return ShiftFileTime(lpLocalFileTime, lpFileTime, false);
}

time_t VokaTime(time_t* out) {
  Clock& c = TheClock();
  int64_t ms;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    ms = NowUtcMs(c);
  }
  time_t t = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  if (out != nullptr) *out = t;
  return t;
}

bool VokaLocalTime(time_t t, struct tm* out) {
  if (out == nullptr) return false;
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  // Only the real clock can use localtime_r, which follows the host's zone; in virtual mode the
  // fields are worked out from zone_minutes.
  if (!c.is_virtual) return localtime_r(&t, out) != nullptr;
  int64_t local_s = static_cast<int64_t>(t) + static_cast<int64_t>(c.zone_minutes) * 60;
  int64_t days = local_s >= 0 ? local_s / 86400 : -((-local_s + 86399) / 86400);
  int64_t rest = local_s - days * 86400;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, &y, &m, &d);
  if (y < -2147481748LL || y > 2147483647LL) return false;
  struct tm r = {};
  r.tm_year = static_cast<int>(y - 1900);
  r.tm_mon = static_cast<int>(m) - 1;
  r.tm_mday = static_cast<int>(d);
  r.tm_hour = static_cast<int>(rest / 3600);
  r.tm_min = static_cast<int>(rest / 60 % 60);
  r.tm_sec = static_cast<int>(rest % 60);
  // Day 0 is a Thursday, 4. Adding 7 keeps the sum positive before 1970: day -1 gives 10 % 7 = 3,
  // Wednesday.
  r.tm_wday = static_cast<int>(((days % 7) + 7 + 4) % 7);
  r.tm_yday = static_cast<int>(days - DaysFromCivil(y, 1, 1));
  r.tm_isdst = 0;
  r.tm_gmtoff = static_cast<long>(c.zone_minutes) * 60;
  *out = r;
  return true;
}

// Times before 1601 are clamped to 0, and nanoseconds below a full 100 are dropped: 150 gives 1
// unit.
FILETIME VokaUnixToFileTime(int64_t seconds, uint32_t nanoseconds) {
  int64_t v = seconds * 10000000 + nanoseconds / 100 + kFileTimeUnixOffset;
  return MakeFileTime(static_cast<uint64_t>(v < 0 ? 0 : v));
}

// Clears the top bit so the value read is not negative, then rounds down to whole seconds, so one
// unit before 1970 gives -1.
int64_t VokaFileTimeToUnix(const FILETIME& ft) {
  int64_t v = static_cast<int64_t>(FileTimeValue(ft) & 0x7FFFFFFFFFFFFFFFull) - kFileTimeUnixOffset;
  return v >= 0 ? v / 10000000 : -((-v + 9999999) / 10000000);
}

void VokaClockSet(uint64_t tick_ms) {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  MakeVirtual(c);
  c.tick_ms = tick_ms;
}

void VokaClockAdvance(uint64_t ms) {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  MakeVirtual(c);
  c.tick_ms += ms;
  c.utc_ms += static_cast<int64_t>(ms);
}

void VokaClockSetSystemTime(const SYSTEMTIME& utc) {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  int64_t ms;
  // Checked before MakeVirtual, so an invalid date leaves the clock in the mode and at the time it
  // had.
  if (!MsFromSystemTime(utc, &ms)) return;
  MakeVirtual(c);
  c.utc_ms = ms;
}

void VokaClockSetLocalTime(const SYSTEMTIME& local) {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  int64_t ms;
  if (!MsFromSystemTime(local, &ms)) return;
  MakeVirtual(c);
  // With zone_minutes 540, a local 09:00 is stored as 00:00 UTC. Setting the zone later keeps this
  // local time.
  c.utc_ms = ms - static_cast<int64_t>(c.zone_minutes) * 60000;
}

void VokaClockSetZoneOffset(int32_t minutes_east_of_utc) {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  MakeVirtual(c);
  // Keep the local time of day as it was: the zone moves, not the wall clock
  // the test set.
  int64_t local = c.utc_ms + static_cast<int64_t>(c.zone_minutes) * 60000;
  c.zone_minutes = minutes_east_of_utc;
  // Going from 0 to 540 at local noon moves UTC from 12:00 to 03:00.
  c.utc_ms = local - static_cast<int64_t>(c.zone_minutes) * 60000;
}

void VokaClockUseReal() {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.is_virtual = false;
  // MakeVirtual does not reset the zone, so it is cleared here; it does reset tick_ms and utc_ms.
  c.zone_minutes = 0;
}

bool VokaClockIsVirtual() {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.is_virtual;
}
