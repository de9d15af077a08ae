// The state of the one picture being recorded, for the playback that
// converts coordinates into it.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

struct PictureRecording {
  HDC meta = 0;             // the metafile DC, 0 when no recording runs
  HDC ref = 0;              // reference DC of the active window
  HWND ref_window = 0;
  QELWindowRecord* window = nullptr;
  POINT saved_origin{0, 0};
  COLORREF saved_background = 0;
  RECT rect{0, 0, 0, 0};    // sketch units, inclusive
  RECT bounds{0, 0, 0, 0};  // left, top, width, height of the window
};

const PictureRecording& qelPictureRecording();
