// The picture of a program's own cursor, as its RT_CURSOR resource draws
// it; the display back end shows it, tests read it.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <vector>

// Row by row from the top: per pixel 0 transparent, 1 black, 2 white,
// 3 the screen inverted.
struct VokaCursorPicture {
  int width = 0, height = 0;
  int hot_x = 0, hot_y = 0;
  std::vector<uint8_t> pixels;
};

// FALSE for a standard cursor, or a program cursor without a usable
// picture (it shows as the arrow).
BOOL VokaGetCursorPicture(HCURSOR hCursor, VokaCursorPicture* picture);
