// Explicit little- and big-endian reads and writes for byte layouts that a
// file, clipboard block or peer fixes. Never cast a struct over a buffer:
// read each field through these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voka {

// The readers and writers here work byte by byte through shifts, so the pointer needs no alignment
// and the host's own byte order does not matter. No length is passed or checked: the caller must
// supply as many bytes as the name's width.
inline uint16_t GetLE16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t GetLE32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
  // fit after shifting by 24.
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
inline uint64_t GetLE64(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  // The low half comes first, at b, and the high half at b + 4.
  return static_cast<uint64_t>(GetLE32(b)) | (static_cast<uint64_t>(GetLE32(b + 4)) << 32);
}
inline uint16_t GetBE16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}
inline uint32_t GetBE32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
}
// The signed forms reinterpret the same bits, so bytes FF FE read here give -257.
inline int16_t GetLE16s(const void* p) { return static_cast<int16_t>(GetLE16(p)); }
inline int32_t GetLE32s(const void* p) { return static_cast<int32_t>(GetLE32(p)); }
inline int16_t GetBE16s(const void* p) { return static_cast<int16_t>(GetBE16(p)); }
inline int32_t GetBE32s(const void* p) { return static_cast<int32_t>(GetBE32(p)); }

inline void PutLE16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = static_cast<uint8_t>(v);
  b[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLE32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutLE64(void* p, uint64_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutBE16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = static_cast<uint8_t>(v >> 8);
  b[1] = static_cast<uint8_t>(v);
}
inline void PutBE32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  // The shift runs 24, 16, 8, 0, so 0x12345678 is stored as 12 34 56 78.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// IEEE doubles and floats in little-endian order, bit for bit.
double GetLEDouble(const void* p);
// Takes eight bytes at p; 1.0 becomes six zero bytes, then F0 3F.
void PutLEDouble(void* p, double v);
float GetLEFloat(const void* p);
void PutLEFloat(void* p, float v);

}  // namespace voka
