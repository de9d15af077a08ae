// The two dotted tracking marks on the rulers (drawn in XOR, so drawing
// one again removes it) and snapping of points to the ruler's
// subdivisions.
#include "base/formedit/form_rulers.h"

#include "base/settings/apply_settings.h"
#include "core/drawing/drawing_layer.h"

namespace {

// Draws a mark at a device point: a line across each ruler whose range
// holds the point, in the current (XOR) mode.
void DrawRulerMarkLines(const RulerState& r, POINT at) {
  QELPenState pen{};
  QELGetPenState(&pen);
  QELPenSize(0);
  QELPenStyle(2);
  auto line = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    POINT a{x1, y1};
    POINT b{x2, y2};
    if (QELIsVirtualOn()) {
      QELLocalToVirtualPoint(&a);
      QELLocalToVirtualPoint(&b);
    }
    QELMoveTo(a.x, a.y);
    QELLineTo(b.x, b.y);
  };
  // The rulers lie outside the form's area, to which the form window's
  // drawing is clipped: each line is clipped to its own ruler instead.
  HDC dc = qelGetDrawingDC();
  int saved = dc != 0 ? SaveDC(dc) : 0;
  auto clipTo = [](RECT strip) {
    if (QELIsVirtualOn()) QELLocalToVirtualRect(&strip);
    QELClipRect(&strip);
  };
  if (at.x >= r.horizontal.left && at.x <= r.horizontal.right) {
    clipTo(r.horizontal);
    line(at.x, r.horizontal.top + 1, at.x, r.horizontal.bottom - 1);
  }
  if (at.y >= r.vertical.top && at.y <= r.vertical.bottom) {
    clipTo(r.vertical);
    line(r.vertical.left + 1, at.y, r.vertical.right - 1, at.y);
  }
  if (saved) RestoreDC(dc, saved);
  QELSetPen(&pen);
}

POINT ToDevice(POINT p) {
  if (QELIsVirtualOn()) QELVirtualToLocalPoint(&p);
  return p;
}

}  // namespace

void MoveRulerMark(int32_t mark, POINT point) {
  RulerState* r = CurrentRulerState();
  if (r == nullptr || !r->show) return;
  POINT device = ToDevice(point);
  int32_t& drawn = mark == 2 ? r->mark2Drawn : r->mark1Drawn;
  POINT& at = mark == 2 ? r->mark2 : r->mark1;
  if (drawn && at.x == device.x && at.y == device.y) return;
  if (drawn) DrawRulerMarkLines(*r, at);
  DrawRulerMarkLines(*r, device);
  drawn = 1;
  at = device;
}

void TrackRulerMouse(POINT point) {
  if (!GetRulerShow()) return;
  SnapToRuler(&point);
  int was = QELXOR(1);
  MoveRulerMark(1, point);
  QELXOR(was);
}

void MarkRulersRect(const RECT* rect) {
  if (rect == nullptr) return;
  MoveRulerMark(1, POINT{rect->left, rect->top});
  MoveRulerMark(2, POINT{rect->right, rect->bottom});
}

void MarkRulersPoint(POINT point) {
  RemoveSecondRulerMark();
  MoveRulerMark(1, point);
}

void RedrawRulerMarks() {
  RulerState* r = CurrentRulerState();
  if (r == nullptr || !r->show) return;
  int was = QELXOR(1);
  if (r->mark1Drawn) DrawRulerMarkLines(*r, r->mark1);
  if (r->mark2Drawn) DrawRulerMarkLines(*r, r->mark2);
  QELXOR(was);
}

void RemoveSecondRulerMark() {
  RulerState* r = CurrentRulerState();
  if (r == nullptr || !r->show || !r->mark2Drawn) return;
  int was = QELXOR(1);
  DrawRulerMarkLines(*r, r->mark2);
  QELXOR(was);
  r->mark2Drawn = 0;
}

void SnapToRuler(POINT* point) {
  RulerState* r = CurrentRulerState();
  if (r == nullptr || point == nullptr || !r->snap) return;
  int32_t units = r->units;
  int32_t a = RulerMajorStep(units) * GetUnitScale(units);
  int32_t b = RulerSubdivisions(5, r->divisions, a);
  if (a <= 0 || b <= 0) return;
  if (r->show) {
    if (point->x < r->horizontalVirtual.left) point->x = r->horizontalVirtual.left;
    if (point->x > r->horizontalVirtual.right) point->x = r->horizontalVirtual.right;
    if (point->y < r->verticalVirtual.top) point->y = r->verticalVirtual.top;
    if (point->y > r->verticalVirtual.bottom) point->y = r->verticalVirtual.bottom;
  }
  int32_t x0 = r->horizontalVirtual.left;
  int32_t y0 = r->verticalVirtual.top;
  auto snap = [&](int32_t v, int32_t origin) {
    int64_t steps = static_cast<int64_t>(v - origin) * b * 100 / a;
    return origin + static_cast<int32_t>(static_cast<int64_t>(a) * steps / b / 100);
  };
  point->x = snap(point->x, x0);
  point->y = snap(point->y, y0);
}
