// The caret of the window being edited: one per process.
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/framework/window_table.h"

namespace {
// Remembers which window got the caret, so that moving, hiding, showing and destroying it do
// nothing while none is recorded.
HWND g_caret_window = 0;
}

int QELCreateCaret(QELWindowRecord* record, int32_t height) {
  if (record == nullptr) return 0;
  g_caret_window = record->window;
  return CreateCaret(g_caret_window, 0, 1, QELYLocal(height)) ? 1 : 0;
}

int QELDestroyCaret() {
  if (g_caret_window == 0) return 0;
  DestroyCaret();
  g_caret_window = 0;
  return 1;
}

void QELSetCaretPos(POINT point) {
  if (g_caret_window == 0) return;
  // Callers pass logical coordinates but SetCaretPos takes client pixels; without a target DC the
  // point is used as given.
  if (HDC dc = QELGetTargetDC()) LPtoDP(dc, &point, 1);
  SetCaretPos(point.x, point.y);
}

void QELHideCaret() {
  if (g_caret_window != 0) HideCaret(g_caret_window);
}

void QELShowCaret() {
  if (g_caret_window != 0) ShowCaret(g_caret_window);
}
