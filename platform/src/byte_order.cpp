// IEEE values through their bit patterns, so no misaligned or aliasing load.
#include "platform/byte_order.h"

#include <cstring>

namespace voka {

double GetLEDouble(const void* p) {
  uint64_t bits = GetLE64(p);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void PutLEDouble(void* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutLE64(p, bits);
}

float GetLEFloat(const void* p) {
  uint32_t bits = GetLE32(p);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void PutLEFloat(void* p, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutLE32(p, bits);
}

}  // namespace voka
