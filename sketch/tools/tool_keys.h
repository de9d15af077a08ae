// The keys a sketch window hands to the current tool: the arrow keys nudge
// the selection by one device pixel; no tool takes any other key.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// 1 when the key was used: an arrow key while something is selected. Any
// other key, or an arrow key over an empty selection, changes nothing and
// keeps the undo snapshot the user had.
int ToolKeyDown(Sketch* sketch, int32_t key);
