// Stand-in of the hover feedback: no hover mark is ever shown (a test hook
// hears of redraw requests); outlines are one-pixel grey lines in XOR mode,
// so that drawing an outline twice removes it.
#include "sketch/seams/hover_seam.h"

#include "core/drawing/drawing_layer.h"

namespace {

void GreyPen(int32_t level) {
  COLORREF c;
  QELMakeRGBColor(&c, level, level, level);
  QELPenAttribute(0, &c, PS_SOLID);
}

}  // namespace

void DrawGreyRect(const SkRect& r) {
  int was = QELXOR(1);
  GreyPen(130);
  RECT q = {r.left, r.top, r.right, r.bottom};
  QELFrameRect(&q);
  QELXOR(was);
}

void DrawGreyOutline(const SkPoint* points, int32_t count) {
  if (!points || count < 2) return;
  int was = QELXOR(1);
  GreyPen(125);
  QELMoveTo(points[count - 1].x, points[count - 1].y);
  for (int32_t i = 0; i < count; ++i) QELLineTo(points[i].x, points[i].y);
  QELXOR(was);
}

namespace {
void (*g_redrawHook)(Sketch*) = nullptr;
}  // namespace

void RedrawHoverAfterPaint(Sketch* sketch) {
  if (g_redrawHook) g_redrawHook(sketch);
}
void StubSetHoverRedrawHook(void (*hook)(Sketch*)) { g_redrawHook = hook; }
