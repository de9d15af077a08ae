// What the selection marks call of the 3D query features while those are
// being built.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The selection marks of a 3D feature through its class (XOR; drawing
// them twice erases them). Stand-in until the 3D query features land: it
// draws nothing.
void Draw3DMarks(Sketch* sketch, int32_t item);
