// Logical to device coordinates of a DC's mapping mode.
#pragma once

#include "dc_internal.h"

#include <cstdint>

namespace voka {

struct Pt64 {
  int64_t x;
  int64_t y;
};

// Rounds n / d to the nearest integer, halves away from zero.
int64_t RoundDiv(int64_t n, int64_t d);
// The same for a wide numerator; the result is kept within +-2^61.
int64_t RoundDiv128(__int128 n, int64_t d);
Pt64 ToDevice(const DcDrawState& s, int64_t x, int64_t y);
Pt64 ToLogical(const DcDrawState& s, int64_t x, int64_t y);
// Device pixels per logical unit along x and y (signed).
double ScaleX(const DcDrawState& s);
double ScaleY(const DcDrawState& s);
// A logical rectangle in device coordinates, normalised; clamped to the
// 32-bit range.
RECT RectToDevice(const DcDrawState& s, const RECT& r);
int32_t Clamp32(int64_t v);

}  // namespace voka
