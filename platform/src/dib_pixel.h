// One pixel of a device-independent bitmap's row, as icons and cursors
// store their images: 1 to 8 bits index the colour table (an index past
// its end reads black), more bits are blue, green, red and, at 32 bits,
// alpha.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voka {

struct DibColor {
  uint32_t r = 0, g = 0, b = 0, a = 255;
};

inline DibColor DibRowPixel(const uint8_t* row, int32_t x, int bits, const uint8_t* palette, size_t table) {
  DibColor c;
  if (bits <= 8) {
    int per_byte = 8 / bits;
    int shift = (per_byte - 1 - x % per_byte) * bits;
    int index = (row[x / per_byte] >> shift) & ((1 << bits) - 1);
    if (static_cast<size_t>(4 * index + 3) < table) {
      c.b = palette[4 * index];
      c.g = palette[4 * index + 1];
      c.r = palette[4 * index + 2];
    }
  } else {
    const uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
    c.b = p[0];
    c.g = p[1];
    c.r = p[2];
    if (bits == 32) c.a = p[3];
  }
  return c;
}

}  // namespace voka
