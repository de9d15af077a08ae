// Stand-ins for the sketch view's renderers (see the header).
#include "sketch/seams/pending_viewb.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/model/sketch.h"

#include <cmath>

double VectorAngle(POINT a, POINT b) {
  double r = std::atan2(double(a.y) - b.y, double(b.x) - a.x);
  if (r < 0) r += 6.283185308;
  return r;
}
POINT PolarOffset(POINT p, double angle, int32_t d) {
  return POINT{p.x + static_cast<int32_t>(std::cos(angle) * d), p.y - static_cast<int32_t>(d * std::sin(angle))};
}
int SegmentIntersection(POINT p1, POINT p2, POINT q1, POINT q2, POINT* out) {
  int64_t dpx = p2.x - p1.x, dpy = p2.y - p1.y, dqx = q2.x - q1.x, dqy = q2.y - q1.y;
  int64_t wx = q1.x - p1.x, wy = q1.y - p1.y, zx = q2.x - p2.x, zy = q2.y - p2.y;
  int64_t den = dqx * dpy - dqy * dpx;
  if (den == 0) return 0;
  int64_t num = dpx * wy - dpy * wx;
  while (num > 2147483 || num < -2147483) { num /= 2; den /= 2; }
  if (den == 0) return 0;
  int64_t t = num * 1000 / den;
  if (t <= 0 || t >= 1000) return 0;
  int64_t den2 = dqy * dpx - dqx * dpy;
  int64_t num2 = dqx * zy - dqy * zx;
  while (num2 > 2147483 || num2 < -2147483) { num2 /= 2; den2 /= 2; }
  if (den2 == 0) return 0;
  int64_t t2 = num2 * 1000 / den2;
  if (t2 <= 0 || t2 >= 1000) return 0;
  if (out) *out = POINT{static_cast<int32_t>(q1.x + dqx * t / 1000), static_cast<int32_t>(q1.y + dqy * t / 1000)};
  return 1;
}
int32_t SegmentTurnSign(POINT a, POINT b, POINT c, POINT d) {
  return int64_t(b.y - a.y) * (d.x - c.x) < int64_t(b.x - a.x) * (d.y - c.y) ? -1 : 1;
}

namespace {
int SelectAt(int32_t index, int32_t size) {
  SkFontSpec f;
  if (index <= 0 || !GetTableFont(index, &f)) {
    QELSetFont(QELSystemFont());
    return 1;
  }
  QELSetFont(QELLoadFontName(f.face, size > 0 ? size : f.size, static_cast<uint32_t>(f.style)));
  return 1;
}
int32_t SizeOf(int32_t index) {
  SkFontSpec f;
  return index > 0 && GetTableFont(index, &f) ? f.size : 120;
}
}  // namespace
int SelectTableFont(int32_t index) { return SelectAt(index, 0); }
int SelectTableFontSmall(int32_t index) { return SelectAt(index, SizeOf(index) * 2 / 3); }
int SelectTableFontAtSize(int32_t index, int32_t points) { return SelectAt(index, points * 10); }

void InflateByHandle(SkRect* r) {
  if (!r) return;
  r->left -= 3; r->top -= 3; r->right += 3; r->bottom += 3;
}
void MakeHandleRect(SkRect* out, SkPoint p, int32_t size) {
  if (out) *out = {p.x - 3 * (size + 1), p.y - 3 * (size + 1), p.x + 3 * (size + 1), p.y + 3 * (size + 1)};
}

int GetStructureScaling(double* factor) {
  if (factor) *factor = 1.0;
  return 0;
}

void ComputeSCurvePoints(POINT pts[4]) {
  POINT a = pts[0], b = pts[3];
  int32_t dx = b.x - a.x, dy = b.y - a.y;
  int32_t d = static_cast<int32_t>(std::sqrt(double(dx) * dx + double(dy) * dy)) / 4;
  pts[1] = a;
  pts[2] = b;
  (void)d;
}

int AtomRecLabelShown(const SkAtom* a) {
  if (!a) return 0;
  if (a->element != kElemCarbon) return 1;
  return (a->flags & kAtomShowCarbon) || a->bondCount == 0 || a->chg != 0 || a->msdif != 0 || a->rad != 0;
}
int IsAtomLabelShown(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].type == kObjAtom && AtomRecLabelShown(SkRec<SkAtom>(s, i));
}
int ShowsImplicitHydrogens(const SkAtom* a) {
  if (!a) return 0;
  uint32_t mode = SkAtomField(a->flags, kAtomShiftHShow, 3);
  if (mode == 3) return 0;
  return AtomRecLabelShown(a) && (a->element != kElemCarbon || mode == 1 || a->bondCount <= 1);
}
int SkAtomHasAnnotations(const SkAtom* a) {
  if (!a || (a->flags & kAtomBlankAlias)) return 0;
  return AtomRecLabelShown(a) || a->alias != 0 || (a->flags & kAtomShowNumber) || a->aamapNum > 0 || a->value != 0;
}

COLORREF GetCurrentPenColor() { return RGB(0, 0, 0); }
COLORREF GetPaletteColor(int32_t) { return RGB(0, 0, 0); }

int32_t AutoDoubleBondSide(Sketch*, int32_t) { return 0; }
