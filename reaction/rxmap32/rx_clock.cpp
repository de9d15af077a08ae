// System clock with a replaceable source.
#include "reaction/rxmap32/rx_clock.h"

#include <chrono>

namespace rxmap {

namespace {
// Supplies the time as whole seconds and leftover milliseconds, so 12345 ms reads as 12 and 345,
// from the system clock unless a replacement function is set.
RxClockFn g_clock = nullptr;

RxClockReading systemNow() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  RxClockReading r;
  r.seconds = ms / 1000;
  r.millis = static_cast<int32_t>(ms % 1000);
  return r;
}
}  // namespace

RxClockReading rxNow() { return g_clock ? g_clock() : systemNow(); }

void setRxClockForTest(RxClockFn fn) { g_clock = fn; }

}  // namespace rxmap
