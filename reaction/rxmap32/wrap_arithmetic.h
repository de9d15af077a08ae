// Values the records keep in 16 bits: sums that leave the range wrap the
// way the 16-bit fields of the records always did, stated once here.
#pragma once

#include <cstdint>

namespace rxmap {

// The low 16 bits of v as a signed value (two's complement).
inline int16_t wrap16(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu));
}

// The low 32 bits of v as a signed value: sums and products of the tree
// descriptors wrap like the 32-bit fields that hold them.
inline int32_t wrap32(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu));
}

}  // namespace rxmap
