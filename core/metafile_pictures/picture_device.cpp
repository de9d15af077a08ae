/*
 * Measures pictures against one device, whose DC is chosen and whose resolution and size are read
 * once, at construction. FitAspect then works from those stored values alone, while
 * LogicalToDevice asks the DC itself. A drawing target's DC is only borrowed; a screen DC is
 * released on destruction.
 */
#include "core/metafile_pictures/picture_device.h"

#include "core/drawing/drawing_layer.h"
#include "core/memory/global_handle.h"

PictureDevice::PictureDevice() {
  dc = QELGetTargetDC();
  if (dc == 0) dc = screen_ = GetDC(0);
  if (dc == 0) return;
  int32_t x = GetDeviceCaps(dc, LOGPIXELSX), y = GetDeviceCaps(dc, LOGPIXELSY);
  // A device that does not tell its resolution counts as 75 per inch.
  if (x != 0 && y != 0) {
    pixels_x = x;
    pixels_y = y;
  }
  horz_size = GetDeviceCaps(dc, HORZSIZE);
  vert_size = GetDeviceCaps(dc, VERTSIZE);
  horz_res = GetDeviceCaps(dc, HORZRES);
  vert_res = GetDeviceCaps(dc, VERTRES);
}

PictureDevice::~PictureDevice() {
  if (screen_ != 0) ReleaseDC(0, screen_);
}

bool PictureDevice::FitAspect(int64_t ax, int64_t ay, int64_t* width, int64_t* height) const {
  if (ax == 0 || ay == 0 || horz_size == 0 || vert_size == 0 || horz_res == 0 || vert_res == 0) return false;
  // Scale in hundredths of a millimetre per ratio unit: 200 pixels on a device 320 mm and 1280
  // pixels wide give 5000, and with ax = 2 a scale of 2500. The smaller scale fits both
  // directions.
  int64_t sx = *width * 100 * horz_size / horz_res / ax;
  int64_t sy = *height * 100 * vert_size / vert_res / ay;
  int64_t s = sx < sy ? sx : sy;
  *width = ax * s * horz_res / horz_size / 100;
  *height = ay * s * vert_res / vert_size / 100;
  return true;
}

void PictureDevice::LogicalToDevice(int32_t mapping_mode, POINT* extent) const {
  if (dc == 0) return;
  // The DC may be the current drawing target, so its mapping mode and origins are put back
  // afterwards.
  int saved = SaveDC(dc);
  SetMapMode(dc, mapping_mode);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  LPtoDP(dc, extent, 1);
  if (saved > 0) RestoreDC(dc, saved);
}
