// The Plus tool: a "+" text centred on the press point, sized to the
// standard bond length.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Text size of the plus sign in tenths of a point for a bond length.
int32_t PlusSignTextSize(double bondLength);
// Waits for the button release and adds the plus text centred on the
// point; its index, or -1 when it cannot be added.
int32_t DoPlusTool(Sketch* sketch, SkPoint point);
