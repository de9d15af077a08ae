// The platform clock. By default it follows the machine: the tick count is
// the monotonic clock, the time of day the system clock and the local zone.
// A test (or the test agent) may take it over: from then on the tick count
// and the time of day move only when set or advanced, local time is the
// system time plus a fixed offset (0 unless set), and Sleep advances the
// clock instead of waiting.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <ctime>

// Milliseconds since the clock started; wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpFileTime);
void Sleep(DWORD dwMilliseconds);

// Conversions between the time forms. FILETIME counts 100 ns intervals
// since 1 January 1601 UTC. They fail (FALSE) on out-of-range fields.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);

// The C library's time() and localtime() of the platform clock: seconds
// since 1970 UTC, and the local calendar time of such a value. VokaLocalTime
// returns false (and leaves *out alone) for a value it cannot represent.
time_t VokaTime(time_t* out);
bool VokaLocalTime(time_t t, struct tm* out);
// Unix seconds <-> FILETIME.
FILETIME VokaUnixToFileTime(int64_t seconds, uint32_t nanoseconds = 0);
int64_t VokaFileTimeToUnix(const FILETIME& ft);

// Test control. Any of these makes the clock virtual. A virtual clock that
// was never given a time of day starts at 2000-01-01 00:00:00.000 UTC.
void VokaClockSet(uint64_t tick_ms);            // sets the tick count
void VokaClockAdvance(uint64_t ms);             // advances tick count and time of day
void VokaClockSetLocalTime(const SYSTEMTIME& local);
void VokaClockSetSystemTime(const SYSTEMTIME& utc);
// The zone of the virtual clock; the local time of day stays as it was
// (the system time moves), so zone and local time may be set in any order.
void VokaClockSetZoneOffset(int32_t minutes_east_of_utc);
// Back to following the machine.
void VokaClockUseReal();
bool VokaClockIsVirtual();
