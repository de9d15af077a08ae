// The drawing state a device context carries: selected objects, mapping,
// colours and modes, the current position and the clipping region. Kept
// as a plain value so that SaveDC can push a copy and RestoreDC pop it.
#pragma once

#include "platform/win_types.h"

#include <vector>

namespace voka {

struct DcDrawState {
  // Selected objects; 0 stands for the stock default (black pen, white
  // brush, system font, the 1 x 1 monochrome bitmap of a memory DC).
  HANDLE pen = 0;
  HANDLE brush = 0;
  HANDLE font = 0;
  HANDLE bitmap = 0;
  // Whether the selected bitmap is monochrome (memory DCs): colours then
  // become black or white.
  bool mono = false;

  int map_mode = 1;  // MM_TEXT
  POINT window_org = {0, 0};
  SIZE window_ext = {1, 1};
  POINT viewport_org = {0, 0};
  SIZE viewport_ext = {1, 1};

  int rop2 = 13;  // R2_COPYPEN
  int bk_mode = 2;  // OPAQUE
  COLORREF bk_color = 0x00FFFFFFu;
  COLORREF text_color = 0;
  UINT text_align = 0;
  int poly_fill_mode = 1;  // ALTERNATE
  int stretch_mode = 1;  // BLACKONWHITE
  int arc_direction = 1;  // AD_COUNTERCLOCKWISE
  POINT brush_org = {0, 0};
  POINT position = {0, 0};

  // The clipping region chosen by the program, in device coordinates
  // (non-overlapping rectangles); has_clip false means none.
  bool has_clip = false;
  std::vector<RECT> clip;
};

}  // namespace voka
