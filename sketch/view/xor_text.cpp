// XOR text goes through a monochrome off-screen image: the text is drawn
// black on white, the image inverted so that the glyphs are the set
// pixels, and copied with SRCINVERT, which flips exactly those pixels.
#include "sketch/view/xor_text.h"

#include "core/bitmaps/offscreen_bitmaps.h"
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/view/display_units.h"

void DrawXorText(int32_t x, int32_t y, const char* text, int transparent) {
  if (!text || !*text) return;
  COLORREF black = RGB(0, 0, 0);
  QELSetPenColor(&black);
  SkPoint corner{x, y};
  SnapPointToDevice(&corner);
  SkPoint far{corner.x + QELStringWidth(text), corner.y + QELYSize(1)};
  SnapPointToDevice(&far);
  RECT r{corner.x, corner.y, far.x, far.y};
  HGLOBAL image = QELNewOffscreenMask(&r);
  if (!image) return;
  QELBeginBitmapPaint(image);
  QELTextAlign(TA_TOP | TA_LEFT);
  QELDrawText(corner.x, corner.y, text, transparent);
  QELInvertOffscreen(image);
  QELEndBitmapPaint(image);
  QELBlitOffscreen(corner.x, corner.y, image, SRCINVERT);
  QELFreeOffscreen(image);
}
