// Renumbering after edits: translates the item references held in records
// from old to new indices, rebuilds atom and bond numbering and lookups
// and re-points the object ID registry.
#pragma once

#include "sketch/model/sketch.h"

void ReindexSketch(Sketch* sketch, uint32_t filter, int fixLinks);
void ReindexSketchAll(Sketch* sketch, int fixLinks);
