// Off-screen bitmaps: a rectangle in virtual units drawn into a bitmap of
// its own through the ordinary drawing operations (between
// QELBeginBitmapPaint and QELEndBitmapPaint) and copied to the screen
// afterwards: XOR text while a label is dragged, menu pictures, button
// faces. The memory DC maps the rectangle's virtual coordinates onto the
// bitmap's pixels.
#pragma once

#include "platform/platform.h"

#include <cstdint>

struct QELOffscreenBitmap {
  int32_t device_width;
  int32_t device_height;
  int32_t virtual_width;
  int32_t virtual_height;
  RECT rect;  // exclusive form
  HDC memory_dc;
  HDC saved_drawing_dc;
  HDC saved_window_dc;
  HPEN saved_pen;
  HBRUSH saved_brush;
  HBITMAP bitmap;
  HGDIOBJ old_bitmap;
  int32_t saved_clip;  // 1 while a clip area is saved
  int32_t monochrome;
  int32_t saved_xor;  // the drawing layer's exclusive-or state before painting
};

// A block for the rectangle with a colour bitmap compatible with the
// current window DC, or a monochrome one; 0 when anything cannot be made.
HGLOBAL QELNewOffscreenBitmap(const RECT* rect);
HGLOBAL QELNewOffscreenMask(const RECT* rect);
void QELBeginBitmapPaint(HGLOBAL bitmap);
void QELEndBitmapPaint(HGLOBAL bitmap);
void QELInvertOffscreen(HGLOBAL bitmap);
void QELBlitOffscreen(int32_t x, int32_t y, HGLOBAL bitmap, DWORD rop);
int QELFreeOffscreen(HGLOBAL bitmap);
int32_t QELOffscreenPixelWidth(HGLOBAL bitmap);
// The memory DC of an off-screen bitmap (to copy screen pixels into it).
HDC qelOffscreenDC(HGLOBAL bitmap);
// Frees the block and its DC but hands the bitmap to the caller (menu
// pictures keep it); 0 for a handle that cannot be locked.
HBITMAP qelOffscreenTakeBitmap(HGLOBAL bitmap);
