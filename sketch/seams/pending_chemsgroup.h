// Stand-ins for what the data S-group tags call of the editing tools'
// selection marks while that code is being built.
#pragma once

#include "sketch/model/sketch_types.h"

// Draws the selection mark of a small rectangle.
void DrawRectSelectionMark(const SkRect& rect);
// How often the stand-in was asked (for tests).
int32_t StubRectSelectionMarks();
