// Saturating int32 arithmetic for layout on coordinates that come from
// files: a damaged file may hold points at the edge of the int32 range,
// where adding a text extent would overflow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// a + b, held at the int32 limits instead of wrapping.
inline int32_t AddClamped(int32_t a, int64_t b) { return ClampToInt32(int64_t{a} + b); }
