// The display reset mode and resetting the display attributes of every
// bond and atom of a tree: built-in defaults with the default font (mode
// 1) or the drawing settings (other modes).
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

int32_t GetDisplayResetMode();
void SetDisplayResetMode(int32_t mode);
void ResetDisplayAttrs(Sketch* sketch, int32_t mode);
