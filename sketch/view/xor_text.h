// Text drawn by inverting the pixels of its glyphs: drawing the same text
// at the same point again restores the screen. Rubber-band feedback (the
// chain tool's atom count) and the selection marks of labels use it.
#pragma once

#include <cstdint>

// The text's top-left at (x, y), in the current font, through a
// monochrome image copied with an inverting raster operation.
void DrawXorText(int32_t x, int32_t y, const char* text, int transparent);
