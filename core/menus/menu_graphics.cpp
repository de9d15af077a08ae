/*
 * Lets program code paint a menu item's picture with the ordinary drawing calls. Opening saves the
 * pen and colours in one shared record and turns drawing to a new bitmap; closing ends that,
 * restores them and hands the bitmap to the menu table. Each open needs its close before the next
 * open, because the record holds one graphic.
 */
#include "core/menus/menu_graphics.h"

#include "core/bitmaps/offscreen_bitmaps.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"

namespace {

constexpr int32_t kCannotCreateMenu = 260;

// What the open graphic changed in the drawing layer.
struct Saved {
  HGLOBAL graphic = 0;
  QELPenState pen{};
  COLORREF background = 0;
  COLORREF fill = 0;
};
Saved g_saved;

}  // namespace

HGLOBAL QELOpenMenuGraphic(const RECT* rect) {
  HGLOBAL graphic = rect != nullptr ? QELNewOffscreenBitmap(rect) : HGLOBAL(0);
  if (graphic == 0) {
    QELErrorWindow(nullptr, kCannotCreateMenu, nullptr, nullptr);
    return 0;
  }
  g_saved.graphic = graphic;
  QELGetPenState(&g_saved.pen);
  QELGetBackground(&g_saved.background);
  QELGetFillColor(&g_saved.fill);
  COLORREF back = GetSysColor(COLOR_MENU);
  COLORREF text = GetSysColor(COLOR_MENUTEXT);
  // The bitmap is erased in the background colour as drawing into it
  // begins.
  QELSetBackground(&back);
  QELBeginBitmapPaint(graphic);
  QELSetBackground(&back);
  QELSetFillColor(&text);
  QELPenAttribute(0, &text, PS_SOLID);
  QELEraseRect(rect);
  return graphic;
}

int32_t QELCloseMenuGraphic(HGLOBAL graphic, int32_t key, int32_t item, QELCommandId* id_out) {
  if (graphic == 0) return 0;
  QELEndBitmapPaint(graphic);
  if (g_saved.graphic == graphic) {
    QELSetPen(&g_saved.pen);
    QELSetBackground(&g_saved.background);
    QELSetFillColor(&g_saved.fill);
    g_saved = Saved{};
  }
  HBITMAP bitmap = qelOffscreenTakeBitmap(graphic);
  if (bitmap == 0) return 0;
  // A successful call passes the bitmap to the menu table's list, so it is deleted here only after
  // a refusal.
  if (!qelAddMenuGraphic(bitmap, key, item, id_out)) {
    DeleteObject(bitmap);
    return 0;
  }
  return 1;
}
