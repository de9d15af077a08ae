// The wall-clock bound of long structure searches, and the record of the
// last search that was stopped. Match perception and the atom-by-atom
// matcher read the local time of day; after 15 seconds they ask the host
// whether to stop. A stopped search is never reported as a hit or as a
// plain "no match": it sets the stopped mark that WasLastSearchStopped
// reads.
#pragma once

#include <cstdint>

constexpr int32_t kLongSearchSeconds = 15;

// Seconds from the start to now (hour, minute, second each); a now that is
// earlier than the start is taken as the next day.
int32_t ElapsedSeconds(int32_t hour, int32_t minute, int32_t second, int32_t startHour, int32_t startMinute,
                       int32_t startSecond);

struct SearchClock {
  int32_t hour = 0, minute = 0, second = 0;
  int started = 0;
};
// Reads the time of day as the start.
void StartSearchClock(SearchClock* clock);
// 1 when more than `limit` seconds have passed since the start.
int SearchClockPassed(const SearchClock* clock, int32_t limit);
// Called before each reading of the clock; tests move the platform's
// clock from it. Null for none.
void SetSearchClockProbeForTest(void (*probe)());

// 1 when the last structure test (substructure fit or exact test) was
// stopped by the time limit or by Esc rather than finding no match.
int WasLastSearchStopped();
void ClearSearchStopped();
void NoteSearchStopped();
