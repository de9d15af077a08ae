// Stand-ins for the sketch view's renderers (see the header).
#include "sketch/seams/pending_viewb.h"

__attribute__((weak)) void InflateByHandle(SkRect* r) {
  if (!r) return;
  r->left -= 3;
  r->top -= 3;
  r->right += 3;
  r->bottom += 3;
}
__attribute__((weak)) void MakeHandleRect(SkRect* out, SkPoint p, int32_t size) {
  if (out) *out = {p.x - 3 * (size + 1), p.y - 3 * (size + 1), p.x + 3 * (size + 1), p.y + 3 * (size + 1)};
}

__attribute__((weak)) int GetStructureScaling(double* factor) {
  if (factor) *factor = 1.0;
  return 0;
}

__attribute__((weak)) void ComputeSCurvePoints(POINT pts[4]) {
  pts[1] = pts[0];
  pts[2] = pts[3];
}

__attribute__((weak)) COLORREF GetCurrentPenColor() { return RGB(0, 0, 0); }
__attribute__((weak)) COLORREF GetPaletteColor(int32_t) { return RGB(0, 0, 0); }
