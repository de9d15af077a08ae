// Extraction of the marked items of a sketch tree into a new sketch with
// the same grouping (copy, cut and export).
#pragma once

#include "sketch/model/sketch.h"

Sketch* ExtractMarkedToSketch(Sketch* sketch, uint32_t filter, int move, int remap);
