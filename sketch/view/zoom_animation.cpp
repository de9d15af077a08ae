/*
 * Draws each frame twice in exclusive-or, so the second drawing restores the screen, then steps
 * the rectangle. The pen is saved first and put back before the drawing bracket closes.
 */
#include "sketch/view/zoom_animation.h"

#include "core/drawing/drawing_layer.h"
#include "platform/platform.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr DWORD kPauseMs = 50;

}  // namespace

void ZoomRectAnimation(const SkRect& rect, int inward) {
  const int32_t width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
  const int32_t w = width / 4, h = height / 4;
  RECT r{};
  if (inward) {
    r = RECT{rect.left + w / 2, rect.top + height / 8, rect.right - w / 2, rect.bottom - height / 8};
  } else {
    const int32_t cx = rect.left + (rect.right - rect.left) / 2, cy = rect.top + (rect.bottom - rect.top) / 2;
    r = RECT{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
  }
  BeginSketchDrawing();
  QELPenState saved{};
  QELGetPenState(&saved);
  QELXOR(1);
  QELPenSize(0);
  QELPenStyle(PS_DOT);
  for (int round = 0; round < 3; ++round) {
    QELFrameRect(&r);
    Sleep(kPauseMs);
    QELFrameRect(&r);
    // For left 0 and right 79, w is 20 and the step 10: inward frames span 10-69, 20-59, 30-49,
    // outward ones 29-49, 19-59, 9-69.
    const int32_t sx = inward ? w / 2 : -(w / 2), sy = inward ? h / 2 : -(h / 2);
    r = RECT{r.left + sx, r.top + sy, r.right - sx, r.bottom - sy};
  }
  QELXOR(0);
  QELSetPen(&saved);
  EndSketchDrawing();
}
