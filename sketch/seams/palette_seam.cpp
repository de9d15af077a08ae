// Stand-in of the tool palette's sizes: no palette, no button bar.
#include "sketch/seams/palette_seam.h"

int32_t GetPaletteWidth() { return 0; }
int32_t GetTopBarHeight() { return 0; }
