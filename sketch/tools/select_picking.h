// Which object a press of a selecting tool picks: topmost first, Alt-click
// cycling through stacked objects, the descent into molecule groups and
// the preference for atoms, then bonds.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The picked item's index in *level, -1 when nothing is picked. cycle: the
// scan starts below the lowest selected item and wraps (Alt).
int32_t FindObjectAtPoint(Sketch* sketch, SkPoint point, uint32_t cycle, int32_t tool, Sketch** level);
