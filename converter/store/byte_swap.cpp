// Byte-order copies through bytes, never by casting: the source and the
// destination may be unaligned and may be the same.
#include "converter/store/byte_swap.h"

#include <cstring>

namespace {
void Copy(void* dest, const void* src, int n, bool big_endian_file) {
  uint8_t in[4];
  std::memcpy(in, src, n);
  uint8_t out[4];
  bool host_big = HostIsBigEndian() != 0;
  bool swap = host_big != big_endian_file;
  for (int i = 0; i < n; ++i) out[i] = swap ? in[n - 1 - i] : in[i];
  std::memcpy(dest, out, n);
}
}  // namespace

int HostIsBigEndian() {
  uint16_t word;
  const uint8_t bytes[2] = {1, 0};
  std::memcpy(&word, bytes, 2);
  return word == 1 ? 0 : 1;
}

void GetLE16(void* dest, const void* src) { Copy(dest, src, 2, false); }
void GetLE32(void* dest, const void* src) { Copy(dest, src, 4, false); }
void GetBE16(void* dest, const void* src) { Copy(dest, src, 2, true); }

void SwapWords(uint16_t* a, uint16_t* b) {
  uint16_t t = *a;
  *a = *b;
  *b = t;
}
