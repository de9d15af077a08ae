// The clock the mapping library reads for trace time stamps and run times.
// Tests replace it to get fixed stamps.
#pragma once

#include <cstdint>

namespace rxmap {

struct RxClockReading {
  int64_t seconds = 0;   // seconds since 1970-01-01 UTC
  int32_t millis = 0;
};

using RxClockFn = RxClockReading (*)();

RxClockReading rxNow();
// Tests: a clock of their own; nullptr restores the system clock.
void setRxClockForTest(RxClockFn fn);

}  // namespace rxmap
