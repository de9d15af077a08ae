// Bracket rectangles of old sketch files become generic S-groups.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Every bracket rectangle of the tree becomes a generic S-group with one
// bracket on the rectangle's left edge and one on its right edge; the
// rectangles are deleted and their levels compacted. The count converted.
int32_t ConvertBracketRects(Sketch* sketch);
