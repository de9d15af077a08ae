// Ruler painting: ticks in halving or decimal style and the numbers.
#include "sketch/view/ruler_ticks.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "sketch/view/display_units.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cstdio>

namespace {

// Ticks and numbers are only drawn over ranges of this many intervals at
// most; a window is never that long.
constexpr int64_t kMaxTicks = 100000;

// What ticks and numbers both derive their positions from, so that a number and its long tick fall
// on the same interval. P keeps two decimals as an integer: 28346 stands for 283.46 virtual units.
struct RulerGeometry {
  int32_t k;   // label step
  int64_t P;   // virtual units x 100 per numbered interval
  int32_t n;   // effective subdivisions
};

RulerGeometry Geometry(int32_t units, int32_t subdivisions) {
  RulerGeometry g;
  g.k = RulerLabelStep(units);
  g.P = static_cast<int64_t>(RulerUnitsPer100(units)) * g.k;
  // P is limited to 32 bits only for this call, whose parameter is that wide; the positions use
  // the full value.
  g.n = RulerTickDivisions(1, subdivisions < 1 ? 1 : subdivisions, static_cast<int32_t>(std::min<int64_t>(g.P, INT32_MAX)));
  return g;
}

int32_t ToVirtual(int vertical, int32_t device) { return vertical ? DeviceYToVirtual(device) : DeviceXToVirtual(device); }

// A tick of the given length from the ruler's inner edge at pos (virtual
// units from the tick rectangle's top or left).
void Tick(const SkRect& r, int vertical, int64_t pos, int32_t length) {
  if (vertical) {
    int32_t y = static_cast<int32_t>(r.top + pos);
    QELMoveTo(r.right, y);
    QELLineTo(r.right - length, y);
  } else {
    int32_t x = static_cast<int32_t>(r.left + pos);
    QELMoveTo(x, r.bottom);
    QELLineTo(x, r.bottom - length);
  }
}

// Draws one pass per level, a = n, n/2 and so on down to 1. Levels above 1 draw only the odd
// multiples of P/a, since the even ones belong to a coarser level with a longer tick. With P =
// 28800 and n = 4, level 4 gives 72 and 216, level 2 gives 144 and level 1 gives 288.
void HalvingTicks(const SkRect& r, int vertical, int32_t n, int64_t P, int32_t from, int32_t to) {
  int32_t T = vertical ? r.right - r.left : r.bottom - r.top;
  int64_t startV = ToVirtual(vertical, from);
  int64_t rangeV = static_cast<int64_t>(ToVirtual(vertical, to)) - startV;
  int64_t V = startV * 100;
  for (int64_t a = n; a > 0; a /= 2) {
    int32_t length = RulerTickLength(static_cast<int32_t>(a)) * T / 100;
    int64_t i0, s;
    if (a == 1) {
      i0 = V / P;
      s = P / 100;
    } else {
      // The first odd multiple past the start of the range; V is in hundredths of a virtual unit,
      // like P.
      i0 = (V * a + P) / (2 * P);
      s = 2 * P / (100 * a);
    }
    // The spacing is rounded down, so the count can come out too high but not too low. At least 1
    // keeps the division below valid.
    if (s < 1) s = 1;
    int64_t count = std::min(rangeV / s, kMaxTicks);
    for (int64_t i = i0; i <= i0 + count; ++i) {
      int64_t pos = a == 1 ? (P * (i + 1) + 50) / 100 : (P * (2 * i + 1) + 50 * a) / (100 * a);
      Tick(r, vertical, pos, length);
    }
  }
}

void DecimalTicks(const SkRect& r, int vertical, int32_t n, int64_t P, int32_t from, int32_t to) {
  int32_t T = vertical ? r.right - r.left : r.bottom - r.top;
  int64_t startV = ToVirtual(vertical, from);
  int64_t rangeV = static_cast<int64_t>(ToVirtual(vertical, to)) - startV;
  int64_t s = P / (100 * n);
  if (s < 1) s = 1;
  int64_t count = std::min(rangeV / s, kMaxTicks);
  // The first tick past the start of the range; a range starting at 0 draws no tick at 0.
  int64_t i0 = startV * 100 * n / P + 1;
  for (int64_t i = i0; i <= i0 + count; ++i) {
    int64_t pos = (P * i + 50 * n) / (100 * n);
    // Full height on a numbered interval, two thirds halfway, one third elsewhere: for n = 10 and
    // T = 12 that is 12, 8 and 4. An odd n such as 5 has no halfway tick.
    int32_t length = i % n == 0 ? T : (2 * i) % n == 0 ? (2 * T + 1) / 3 : (T + 1) / 3;
    Tick(r, vertical, pos, length);
  }
}

RECT ToVirtualRect(RECT r) {
  QELLocalToVirtualRect(&r);
  return r;
}

void DrawOneRuler(int vertical, int32_t from, int32_t to) {
  RECT device;
  SkRect strip;
  if (vertical) {
    GetVerticalRulerRect(&device);
    GetVerticalRulerStrip(&strip);
  } else {
    GetHorizontalRulerRect(&device);
    GetHorizontalRulerStrip(&strip);
  }
  // The clip rectangle has to be in virtual units, while the ruler rectangle comes in device units
  // and the strip is virtual already.
  RECT area = ToVirtualRect(device);
  QELPenSize(0);
  QELPenStyle(PS_SOLID);
  QELGetClipArea(nullptr);
  QELClipRect(&area);
  int32_t units = GetSketchRulerUnits();
  DrawRulerTicks(strip, units, GetRulerDivisions(), vertical, from, to);
  if (vertical)
    DrawVerticalRulerNumbers(strip, units, from, to);
  else
    DrawHorizontalRulerNumbers(strip, units, from, to);
  // The frame comes last, over the ends of the ticks, and still inside the clip area.
  QELFrameRect(&area);
  QELSetClipArea(nullptr);
}

}  // namespace

void InvalidateRulers() {
  if (!GetRulerShown()) return;
  QELWindowRecord* w = GetSketchWindow();
  // The sketch window is pushed only if it is not the current target, and popped below only if
  // that push succeeded.
  bool pushed = w && qelCurrentTarget() != w && QELPushWindow(w);
  RECT h, v;
  GetHorizontalRulerRect(&h);
  GetVerticalRulerRect(&v);
  if (QELIsVirtualOn()) {
    h = ToVirtualRect(h);
    v = ToVirtualRect(v);
  }
  QELInvalidateRect(&h, 1);
  QELInvalidateRect(&v, 1);
  if (pushed) QELPopWindow();
}

void DrawRulers(const RECT* u) {
  if (!u || !GetRulerShown()) return;
  RECT v;
  GetVerticalRulerRect(&v);
  int32_t top = std::max(v.top, u->top), bottom = std::min(v.bottom, u->bottom);
  if (top <= bottom && std::max(v.left, u->left) <= std::min(v.right, u->right)) {
    // Widens the range by one device unit at each end, but not past the ruler, so that ticks
    // bordering the update rectangle are included.
    if (top > v.top) --top;
    if (bottom < v.bottom) ++bottom;
    DrawVerticalRuler(top, bottom);
  }
  RECT h;
  GetHorizontalRulerRect(&h);
  int32_t left = std::max(h.left, u->left), right = std::min(h.right, u->right);
  if (left <= right && std::max(h.top, u->top) <= std::min(h.bottom, u->bottom)) {
    if (left > h.left) --left;
    if (right < h.right) ++right;
    DrawHorizontalRuler(left, right);
  }
  // The marks are exclusive-or lines and must follow the contents; painting a ruler over them
  // would wipe them while their state still says shown.
  DrawRulerMarks();
}

void DrawVerticalRuler(int32_t from, int32_t to) { DrawOneRuler(1, from, to); }
void DrawHorizontalRuler(int32_t from, int32_t to) { DrawOneRuler(0, from, to); }

void DrawRulerTicks(const SkRect& r, int32_t units, int32_t subdivisions, int vertical, int32_t from, int32_t to) {
  RulerGeometry g = Geometry(units, subdivisions);
  if (g.P <= 0) return;
  // Non-zero when n is not a power of two. Thinning can switch the style: 10 divisions reduced to
  // 5 stay decimal, reduced to 2 they become halving.
  if (g.n & (g.n - 1))
    DecimalTicks(r, vertical, g.n, g.P, from, to);
  else
    HalvingTicks(r, vertical, g.n, g.P, from, to);
}

int32_t RulerTickLength(int32_t a) {
  int32_t r = 100;
  while (a > 1) {
    // Fine levels halve the length and the last two take three quarters, rounded each time: level
    // 8 goes 100, 50, 38, 29.
    r = a > 4 ? (r + 1) / 2 : (3 * r + 2) / 4;
    a /= 2;
  }
  return r;
}

void DrawVerticalRulerNumbers(const SkRect& r, int32_t units, int32_t from, int32_t to) {
  RulerGeometry g = Geometry(units, 1);
  if (g.P <= 0) return;
  QELSetFont(QELSystemFont());
  QELTextAlign(0x18);
  // Starts higher by the font's descent, so a number just above the range whose lower part reaches
  // into it is drawn again.
  from = std::max(from - QELYLocal(QELDescent()), 0);
  int64_t startV = DeviceYToVirtual(from);
  int64_t rangeV = static_cast<int64_t>(DeviceYToVirtual(to)) - startV + QELYSize(1);
  int64_t count = std::min(rangeV * 100 / g.P + 1, kMaxTicks);
  int64_t first = startV * 100 / g.P + 1;
  int32_t px = QELXVirtual(1), py = QELYVirtual(1);
  for (int64_t i = first; i < first + count; ++i) {
    char text[24];
    // Numbers count in label steps: with a step of 4 the third one reads 12.
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(i * g.k));
    QELDrawText(r.left + px, static_cast<int32_t>(r.top + (g.P * i + 50) / 100 - py), text, 1);
  }
  // Puts the alignment back to 0 for text drawn later.
  QELTextAlign(0);
}

void DrawHorizontalRulerNumbers(const SkRect& r, int32_t units, int32_t from, int32_t to) {
  RulerGeometry g = Geometry(units, 1);
  if (g.P <= 0) return;
  QELSetFont(QELSystemFont());
  QELTextAlign(0);
  from = std::max(from - QELXLocal(QELStringWidth("888")), 0);
  int64_t startV = DeviceXToVirtual(from);
  int64_t rangeV = static_cast<int64_t>(DeviceXToVirtual(to)) - startV;
  // One number more on the right: the soft edge of the first glyph of the
  // number beyond the range reaches a pixel into it.
  int64_t count = std::min(rangeV * 100 / g.P + 2, kMaxTicks);
  int64_t first = startV * 100 / g.P + 1;
  int32_t px = QELXVirtual(1), py = QELYVirtual(1);
  for (int64_t i = first; i < first + count; ++i) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(i * g.k));
    // The number ends one device pixel left of its tick because its width is subtracted here. Its
    // text therefore lies to the left of the position, which is why a tick right of the range can
    // still matter.
    int64_t pos = r.left + (g.P * i + 50) / 100;
    QELDrawText(static_cast<int32_t>(pos - px - QELStringWidth(text)), r.top + py, text, 1);
  }
}
