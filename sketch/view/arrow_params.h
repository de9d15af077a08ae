// The working record of an arrow: what the arrow tools build, the Arrow
// page previews and the head routines draw from.
#pragma once

#include "platform/platform.h"

#include <cstdint>

// Arrow types.
constexpr int32_t kArrowStraight = 0;
constexpr int32_t kArrowDotted = 1;
constexpr int32_t kArrowDoubleShaft = 2;
constexpr int32_t kArrowBroad = 3;
constexpr int32_t kArrowEquilibrium = 4;
constexpr int32_t kArrowSCurve = 5;
constexpr int32_t kArrowCircArc = 6;
constexpr int32_t kArrowPolyline = 7;

// Head positions (the ArrowDir byte).
constexpr int32_t kHeadAtFinish = 1;
constexpr int32_t kHeadAtStart = 2;
constexpr int32_t kHeadAtBoth = 3;
constexpr int32_t kHeadEquilibrium = 4;

struct ArrowParams {
  int32_t type;
  int32_t style;
  int32_t position;
  int32_t penStyle;
  int32_t fillStyle;
  double headLength;
  int32_t lengthUnit;
  double headWidth;
  int32_t widthUnit;
  double shaftSpacing;
  int32_t spacingUnit;
  COLORREF fillColor;
  // The second shaft's ends (types 2 to 4) or the middle points of an
  // S-curve (type 5).
  POINT ctrlA;
  POINT ctrlB;
};
