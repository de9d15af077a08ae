// Painting the rulers: per ruler the erased strip, the ticks from the
// scale's origin (longer where the subdivision is coarser), the numbers
// at the major ticks and a frame; the tracking marks go back on top.
#include "base/formedit/form_rulers.h"

#include "base/settings/apply_settings.h"
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"

#include <cstdio>

namespace {

int32_t TickIndex(int32_t x, int32_t sub, int32_t major) {
  return static_cast<int32_t>(static_cast<int64_t>(x) * sub * 100 / major);
}

bool IsPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

void DrawFormRulerTicks(int32_t origin, int32_t from, int32_t to, int32_t baseline, int32_t thickness, int32_t major,
                        int32_t sub, int vertical, int32_t pow2) {
  HDC dc = qelGetDrawingDC();
  int32_t k = TickIndex(from, sub, major) - TickIndex(origin, sub, major);
  if (k < 1) k = 1;
  if (dc != 0) SetTextAlign(dc, vertical ? TA_BASELINE : TA_LEFT | TA_TOP);
  int32_t pixelX = QELXVirtual(1);
  int32_t pixelY = QELYVirtual(1);
  // A tick every subdivision; the bound keeps a scale whose origin lies
  // far before `to` from running on.
  for (int32_t guard = 0; guard < 100000; ++guard, ++k) {
    int32_t p = origin + static_cast<int32_t>(static_cast<int64_t>(k) * major / sub / 100);
    int32_t length = thickness * RulerTickLength(sub, k, pow2) / 100;
    if (vertical) {
      QELMoveTo(baseline, p);
      QELLineTo(baseline - length, p);
    } else {
      QELMoveTo(p, baseline);
      QELLineTo(p, baseline - length);
    }
    if (k % sub == 0) {
      char label[16];
      std::snprintf(label, sizeof label, "%d", k / sub);
      if (vertical) {
        QELDrawText(baseline - thickness + pixelX, p - pixelY, label, 1);
      } else {
        int32_t width = 0;
        if (dc != 0) {
          SIZE size{};
          GetTextExtentPoint32A(dc, label, static_cast<int>(std::char_traits<char>::length(label)), &size);
          // A mapped DC measures in its own (virtual) units already.
          width = QELIsVirtualOn() ? size.cx : QELXVirtual(size.cx);
        }
        QELDrawText(p - pixelX - width, baseline - thickness, label, 1);
      }
      if (p >= to) break;
    } else if (p > to + major / 100) {
      break;
    }
  }
  if (dc != 0) SetTextAlign(dc, TA_BASELINE);
}

void DrawFormRuler(const RECT& virtualRuler, const RECT& onScreen, const RECT& area, int32_t from, int32_t to,
                   int vertical) {
  HDC dc = qelGetDrawingDC();
  int saved = dc != 0 ? SaveDC(dc) : 0;
  // The scale runs the page's length; once the form is scrolled its start
  // lies above or left of the strip the window gives the ruler, over the
  // mode strip and the palette, where nothing of it may be drawn.
  RECT strip = onScreen;
  QELLocalToVirtualRect(&strip);
  RECT clip{};
  if (!IntersectRect(&clip, &virtualRuler, &strip)) clip = RECT{0, 0, 0, 0};
  QELClipRect(&clip);
  QELEraseRect(&area);
  int32_t units = GetRulerUnits();
  int32_t major = GetUnitScale(units) * RulerMajorStep(units);
  int32_t sub = RulerSubdivisions(5, GetRulerDivisions(), major);
  int32_t origin = vertical ? virtualRuler.top : virtualRuler.left;
  int32_t baseline = vertical ? virtualRuler.right : virtualRuler.bottom;
  int32_t thickness = vertical ? virtualRuler.right - virtualRuler.left : virtualRuler.bottom - virtualRuler.top;
  DrawFormRulerTicks(origin, from, to, baseline, thickness, major, sub, vertical, IsPowerOfTwo(sub) ? 1 : 0);
  QELFrameRect(&virtualRuler);
  if (saved) RestoreDC(dc, saved);
}

}  // namespace

void DrawFormRulers(const RECT* update) {
  RulerState* r = CurrentRulerState();
  if (r == nullptr || !r->show || update == nullptr) return;
  QELPenState pen{};
  QELGetPenState(&pen);
  QELPenSize(0);
  QELPenStyle(0);
  RECT meet{};
  if (IntersectRect(&meet, update, &r->horizontal)) {
    InflateRect(&meet, 1, 1);
    RECT area = meet;
    QELLocalToVirtualRect(&area);
    RECT ruler = r->horizontalVirtual;
    DrawFormRuler(ruler, r->horizontal, area, area.left - 1, area.right + 1, 0);
  }
  if (IntersectRect(&meet, update, &r->vertical)) {
    InflateRect(&meet, 1, 1);
    RECT area = meet;
    QELLocalToVirtualRect(&area);
    RECT ruler = r->verticalVirtual;
    DrawFormRuler(ruler, r->vertical, area, area.top - 1, area.bottom + 1, 1);
  }
  QELSetPen(&pen);
  RedrawRulerMarks();
}
