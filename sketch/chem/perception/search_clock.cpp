// The time of day of the core's clock, read for the search time limit.
#include "sketch/chem/perception/search_clock.h"

#include "core/locale/date_time.h"

namespace {
void (*g_probe)() = nullptr;
int g_stopped = 0;

// The probe runs before the clock is read, so a time it sets is seen by this same reading. If the
// clock cannot be read, all three results stay 0, which is midnight.
void ReadNow(int32_t* h, int32_t* m, int32_t* s) {
  if (g_probe) g_probe();
  int32_t now = 0;
  *h = *m = *s = 0;
  if (QELGetCurrentTime(&now)) QELTimeUnpack(&now, h, m, s);
}
}  // namespace

int32_t ElapsedSeconds(int32_t h, int32_t m, int32_t s, int32_t h0, int32_t m0, int32_t s0) {
  int32_t d = (h - h0) * 3600 + (m - m0) * 60 + (s - s0);
  // Start 23:59:50 and now 00:00:05 give d = -86385; a day added makes it 15.
  bool earlier = h != h0 ? h < h0 : m != m0 ? m < m0 : s < s0;
  return earlier ? d + 86400 : d;
}

void StartSearchClock(SearchClock* c) {
  ReadNow(&c->hour, &c->minute, &c->second);
  c->started = 1;
}

int SearchClockPassed(const SearchClock* c, int32_t limit) {
  int32_t h, m, s;
  ReadNow(&h, &m, &s);
  // Strictly more: with a limit of 15, exactly 15 seconds do not pass.
  return ElapsedSeconds(h, m, s, c->hour, c->minute, c->second) > limit;
}

void SetSearchClockProbeForTest(void (*probe)()) { g_probe = probe; }

int WasLastSearchStopped() { return g_stopped; }
void ClearSearchStopped() { g_stopped = 0; }
void NoteSearchStopped() { g_stopped = 1; }
