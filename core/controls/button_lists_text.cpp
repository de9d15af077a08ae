// Text buttons: the text drawn once on a raised face into an off-screen
// bitmap, which becomes the button's up bitmap.
#include "core/controls/button_lists_internal.h"

#include "core/bitmaps/offscreen_bitmaps.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_state.h"
#include "core/fonts/font_cache.h"

#include <algorithm>

namespace {

void Pen(COLORREF colour) { QELPenAttribute(0, &colour, PS_SOLID); }

// Works from the outside in: black outline, two white lines at the left and top, two dark ones at
// the right and bottom, then the grey middle and the text over it. The rectangle is inclusive.
void Face(const RECT& rect, int32_t x_offset, int32_t y_offset, const char* text) {
  const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  Pen(qelButtonBlack());
  QELMoveTo(l, t);
  QELLineTo(r, t);
  QELLineTo(r, b);
  QELLineTo(l, b);
  QELLineTo(l, t);
  Pen(qelButtonWhite());
  QELMoveTo(l + 1, b - 2);
  QELLineTo(l + 1, t + 1);
  QELLineTo(r - 1, t + 1);
  QELMoveTo(l + 2, b - 3);
  QELLineTo(l + 2, t + 2);
  QELLineTo(r - 2, t + 2);
  Pen(qelButtonDarkGrey());
  QELMoveTo(l + 1, b - 1);
  QELLineTo(r - 1, b - 1);
  QELLineTo(r - 1, t);
  QELMoveTo(l + 2, b - 2);
  QELLineTo(r - 2, b - 2);
  QELLineTo(r - 2, t + 1);
  COLORREF grey = qelButtonLightGrey();
  Pen(grey);
  QELFillAttribute(1, &grey);
  RECT inner{l + 3, t + 3, r - 3, b - 3};
  // A very small button has no middle: a width of 6 gives right 5, so inner would run from 3 to 2.
  if (inner.right >= inner.left && inner.bottom >= inner.top) QELPaintRect(&inner);
  Pen(qelButtonBlack());
  QELTextAlign(TA_LEFT);
  QELDrawText(l + x_offset, t + y_offset, text, 1);
}

}  // namespace

uint32_t QELAddTextButton(uint32_t list, int32_t width, int32_t height, POINT position,
                          uint32_t placement, int32_t id, int32_t state, int32_t group,
                          int32_t kind, const char* text, HFONT font) {
  if (qelButtonListOf(list) == nullptr || text == nullptr) return list;
  // The measurements below depend on the current font, so it is set first.
  QELSetFont(font);
  const int32_t a = QELXSize(1);
  const int32_t h = QELYSize(1);
  const int32_t w = QELStringWidth(text);
  RECT rect{0, 0, 0, 0};
  int32_t x_offset = 0, y_offset = 0;
  // A given width centres the text: 80 with a text of 50 gives right 79 and an offset of 15. A
  // text wider than the button starts at offset 0.
  if (width > 0) {
    rect.right = width - 1;
    x_offset = std::max((width - w) / 2, 0);
  } else {
    rect.right = 2 * a + w;
    x_offset = a;
  }
  // Without a given height, a line height of 16 gives bottom 20 and a text offset of 2.
  if (height > 0) {
    rect.bottom = height - 1;
    y_offset = std::max((height - h) / 2, 0);
  } else {
    rect.bottom = 5 * h / 4;
    y_offset = h / 8;
  }
  HBITMAP bitmap = 0;
  if (HGLOBAL offscreen = QELNewOffscreenBitmap(&rect)) {
    QELPenState pen{};
    QELGetPenState(&pen);
    COLORREF fill = 0;
    QELGetFillColor(&fill);
    int32_t fill_index = qelDrawing().fill_index;
    QELBeginBitmapPaint(offscreen);
    // Set again now that the bitmap is the drawing target; the earlier call served the measuring.
    QELSetFont(font);
    Face(rect, x_offset, y_offset, text);
    QELEndBitmapPaint(offscreen);
    // Face changed the pen and fill, so both are put back once the bitmap is no longer the target.
    QELSetPen(&pen);
    QELFillAttribute(fill_index, &fill);
    bitmap = qelOffscreenTakeBitmap(offscreen);
  }
  if (bitmap != 0) {
    // With no down or disabled bitmap given, drawing makes those looks from this one. If no bitmap
    // could be made, the list comes back without a new button.
    list = QELAddBitmapButton(list, position, placement, id, state, group, kind, bitmap, 0, 0);
  }
  QELSetFont(QELSystemFont());
  return list;
}
