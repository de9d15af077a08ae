// Bitmaps drawn with one colour left out: the marks in the font list, the
// pictures of owner-drawn menu items and the popup control's drop arrow.
// A colour argument of 0 means "not given": the transparent colour then
// comes from the bitmap's pixel (1, 1), the background from the target DC.
#pragma once

#include "platform/platform.h"

void QELDrawTransparentBitmap(HDC dc, int x, int y, HBITMAP bitmap, COLORREF transparent,
                              COLORREF background, COLORREF foreground);
// The same, greyed: every other pixel of the picture turns white, as a
// disabled menu item shows it.
void QELDrawDimmedBitmap(HDC dc, int x, int y, HBITMAP bitmap, COLORREF transparent,
                         COLORREF background, COLORREF foreground);
