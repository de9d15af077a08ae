// Painting the rulers' contents for an update range: the frame, the tick
// marks (halving subdivision for a power-of-two count, decimal otherwise)
// and the numbers, and invalidating both rulers after zoom or ruler
// changes. Ticks never lie closer than about a hundredth of an inch on
// the device.
#pragma once

#include "sketch/model/sketch_types.h"
#include "platform/win_types.h"

#include <cstdint>

void InvalidateRulers();
// The update rectangle in device units.
void DrawRulers(const RECT* update);
void DrawVerticalRuler(int32_t from, int32_t to);
void DrawHorizontalRuler(int32_t from, int32_t to);
// The tick rectangle in virtual units; the range in device units.
void DrawRulerTicks(const SkRect& ticks, int32_t units, int32_t subdivisions, int vertical, int32_t from, int32_t to);
// Percent of the ruler thickness: 100 for level 1, 75 for 2, 56 for 4,
// 29 for 8, 14 for 16.
int32_t RulerTickLength(int32_t level);
void DrawVerticalRulerNumbers(const SkRect& ticks, int32_t units, int32_t from, int32_t to);
void DrawHorizontalRulerNumbers(const SkRect& ticks, int32_t units, int32_t from, int32_t to);
