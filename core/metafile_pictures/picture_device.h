// The device a picture is measured against: the current drawing target's
// DC, or the screen when nothing is the target.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/platform.h"

#include <cstdint>

struct PictureDevice {
  PictureDevice();
  ~PictureDevice();
  PictureDevice(const PictureDevice&) = delete;
  PictureDevice& operator=(const PictureDevice&) = delete;

  // Fits (width, height) to the aspect ratio ax : ay of a picture whose
  // extents give a ratio only; false (nothing changed) when either part of
  // the ratio is 0.
  bool FitAspect(int64_t ax, int64_t ay, int64_t* width, int64_t* height) const;
  // Converts a length pair from the logical units of a mapping mode to
  // device units.
  void LogicalToDevice(int32_t mapping_mode, POINT* extent) const;

  HDC dc = 0;
  int32_t pixels_x = 75, pixels_y = 75;  // per inch
  int32_t horz_size = 0, vert_size = 0;  // millimetres
  int32_t horz_res = 0, vert_res = 0;    // pixels

 private:
  HDC screen_ = 0;
};

QELGlobalHandle qelNewMetafilePict(const METAFILEPICT& record);
