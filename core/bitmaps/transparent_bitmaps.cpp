/*
 * Draws a bitmap with one colour replaced by a background colour, optionally with a single
 * foreground colour or a white checkerboard over the rest. Both public functions go through one
 * routine, which marks the transparent pixels, composes the result in a work bitmap and copies
 * that to the target in one step.
 */
#include "core/bitmaps/transparent_bitmaps.h"

#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

void drawMasked(HDC dc, int x, int y, HBITMAP bitmap, COLORREF transparent, COLORREF background,
                COLORREF foreground, bool dimmed) {
  if (!dc || !bitmap) return;
  BITMAP info{};
  if (!GetObject(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  const int w = info.bmWidth;
  const int h = info.bmHeight;

  HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  HGDIOBJ oldSource = SelectObject(source, bitmap);
  HDC work = CreateCompatibleDC(dc);
  // Compatible with the target DC and not with the work DC, whose initial bitmap is monochrome.
  HBITMAP workBitmap = work ? CreateCompatibleBitmap(dc, w, h) : HBITMAP(0);
  if (!work || !workBitmap) {
    if (workBitmap) DeleteObject(workBitmap);
    if (work) DeleteDC(work);
    SelectObject(source, oldSource);
    DeleteDC(source);
    return;
  }
  HGDIOBJ oldWork = SelectObject(work, workBitmap);

  // Zero also stands for black, so black cannot be asked for by value. In a bitmap one pixel wide
  // or high, column or row 0 is sampled instead of 1.
  const COLORREF clear = transparent ? transparent : GetPixel(source, w > 1 ? 1 : 0, h > 1 ? 1 : 0);
  const COLORREF back = background ? background : GetBkColor(dc);

  // The mask first, so a foreground colour painted into the work bitmap
  // cannot be mistaken for the transparent colour afterwards.
  std::vector<unsigned char> mask(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      mask[static_cast<size_t>(row) * w + col] = GetPixel(source, col, row) == clear ? 1 : 0;

  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      COLORREF pixel;
      if (mask[static_cast<size_t>(row) * w + col]) {
        pixel = back;
      } else {
        pixel = foreground ? foreground : GetPixel(source, col, row);
        // The 8 x 8 one-pixel checkerboard ORed over the picture.
        if (dimmed && ((row + col) & 1)) pixel = kWhite;
      }
      SetPixelV(work, col, row, pixel);
    }
  }
  // The whole block is copied, so transparent pixels overwrite the target with the background
  // colour instead of letting it show through.
  BitBlt(dc, x, y, w, h, work, 0, 0, SRCCOPY);

  // Both bitmaps leave their DCs before anything is deleted. Only the work bitmap is deleted; the
  // picture stays the caller's.
  SelectObject(work, oldWork);
  DeleteObject(workBitmap);
  DeleteDC(work);
  SelectObject(source, oldSource);
  DeleteDC(source);
}

}  // namespace

void QELDrawTransparentBitmap(HDC dc, int x, int y, HBITMAP bitmap, COLORREF transparent,
                              COLORREF background, COLORREF foreground) {
  drawMasked(dc, x, y, bitmap, transparent, background, foreground, false);
}

void QELDrawDimmedBitmap(HDC dc, int x, int y, HBITMAP bitmap, COLORREF transparent,
                         COLORREF background, COLORREF foreground) {
  drawMasked(dc, x, y, bitmap, transparent, background, foreground, true);
}
