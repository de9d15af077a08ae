// Measuring and drawing a no-structure object: its label and, when
// known, its registry number "[n]" on the line below.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Sizes the object's rectangle to its texts in its font.
void MeasureNoStruct(Sketch* sketch, int32_t item);
// Outline modes frame the rectangle (modes with bit 8 as well draw
// nothing); otherwise the texts on an opaque background.
void DrawNoStruct(Sketch* sketch, int32_t item, int32_t mode);
