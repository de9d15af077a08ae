// Values of the PL machine in raw memory and the machine's integer
// arithmetic, shared by the instruction loop and the instructions. Values
// are little-endian at any byte address; integers wrap in 32 bits through
// unsigned arithmetic.
#pragma once

#include "platform/byte_order.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace pl {

// On a little-endian host a value is one unaligned load or store.
inline int32_t GetInt(const uint8_t* p) {
  if constexpr (std::endian::native != std::endian::little) return voka::GetLE32s(p);
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}
inline void PutInt(uint8_t* p, int32_t v) {
  if constexpr (std::endian::native != std::endian::little) {
    voka::PutLE32(p, static_cast<uint32_t>(v));
  } else {
    memcpy(p, &v, 4);
  }
}
inline double GetReal(const uint8_t* p) {
  uint64_t bits;
  if constexpr (std::endian::native != std::endian::little) {
    bits = voka::GetLE64(p);
  } else {
    memcpy(&bits, p, 8);
  }
  double v;
  memcpy(&v, &bits, 8);
  return v;
}
inline void PutReal(uint8_t* p, double v) {
  uint64_t bits;
  memcpy(&bits, &v, 8);
  if constexpr (std::endian::native != std::endian::little) {
    voka::PutLE64(p, bits);
  } else {
    memcpy(p, &bits, 8);
  }
}

// An integer or a real by its C++ type.
template <typename T>
T GetValue(const uint8_t* p) {
  if constexpr (sizeof(T) == 8) {
    return GetReal(p);
  } else {
    return GetInt(p);
  }
}
template <typename T>
void PutValue(uint8_t* p, T v) {
  if constexpr (sizeof(T) == 8) {
    PutReal(p, v);
  } else {
    PutInt(p, v);
  }
}

inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
inline int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Quotient and remainder (b not 0) of the smallest integer by -1 wrap
// instead of trapping: the quotient is the smallest integer again, the
// remainder 0.
inline int32_t Div(int32_t a, int32_t b) {
  if (b == -1) return Wrap(-static_cast<int64_t>(a));
  return a / b;
}
inline int32_t Mod(int32_t a, int32_t b) {
  if (b == -1) return 0;
  return a % b;
}
inline int32_t ShiftLeft(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31));
}
inline int32_t ShiftRight(int32_t a, int32_t b) { return a >> (b & 31); }

}  // namespace pl
