// What the view needs of the tool palette: the width of the palette strip
// on the left of a sketch window and the height of the button bar on top,
// in device units. The palette code replaces palette_seam.cpp; until then
// both are 0.
#pragma once

#include <cstdint>

int32_t GetPaletteWidth();
int32_t GetTopBarHeight();
