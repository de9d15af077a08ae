// The exclusive-or lines the drawing recorder logged: how many were drawn
// and whether every one was drawn an even number of times, so that the
// window shows none of them any more.
#pragma once

#include "platform/draw_recorder.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

struct XorLineLog {
  int32_t drawn = 0;
  bool allErased = true;
};

inline XorLineLog XorLinesOf(const std::vector<VokaDrawRecord>& records) {
  XorLineLog log;
  std::map<std::pair<std::pair<long, long>, std::pair<long, long>>, int32_t> times;
  for (const VokaDrawRecord& r : records) {
    if (r.kind != VOKA_DRAW_LINE || r.device.size() < 2) continue;
    if (r.rop2 != R2_NOTXORPEN && r.rop2 != R2_XORPEN && r.rop2 != R2_NOT) continue;
    std::pair<long, long> a{r.device[0].x, r.device[0].y}, b{r.device[1].x, r.device[1].y};
    ++times[{std::min(a, b), std::max(a, b)}];
    ++log.drawn;
  }
  for (const auto& [line, n] : times)
    if (n % 2) log.allErased = false;
  return log;
}

// Takes the recorder's log.
inline XorLineLog TakeXorLines() { return XorLinesOf(VokaDrawRecorderTake()); }
