// The model-coordinate state of sketches: copying it between sketches and
// clearing it.
#pragma once

#include "sketch/model/sketch.h"

int IsModelState(int32_t state);
void CopyModelState(Sketch* target, int32_t targetItem, Sketch* source, int32_t sourceItem);
Sketch* CopyModelStateFrom(Sketch* target, Sketch* source);
Sketch* ClearModelState(Sketch* sketch);
void ClearChildModelStates(Sketch* sketch);
