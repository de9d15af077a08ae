// Ruler state, strips, tick arithmetic, snapping to ticks and the XOR
// cursor marks.
#include "sketch/view/rulers.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/tools/palette.h"
#include "sketch/view/display_units.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <climits>

namespace {

// One setting for the whole program, unlike the ruler record, which belongs to a window's data.
int g_snapToRuler = 0;

// Runs f on the current window's ruler record; false without a window.
template <typename F>
bool WithRuler(F f) {
  // The record is reachable only between lock and unlock, so f must not keep the reference it is
  // given.
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return false;
  f(d->ruler);
  UnlockSketchWindowData();
  return true;
}

// Returns a copy, all zero without a window. Callers then see a hidden ruler and stop; changes to
// the copy do not reach the window.
RulerState CurrentRuler() {
  RulerState r = {};
  WithRuler([&](RulerState& s) { r = s; });
  return r;
}

int32_t Divisions(const RulerState& r) { return r.rulerDivisions < 1 ? 1 : r.rulerDivisions; }

int32_t LabelSpacing100(int32_t units) {
  // Multiplied in 64 bits because the label step can reach 2^20, which times 72000 is far beyond
  // 32 bits.
  int64_t s = static_cast<int64_t>(RulerLabelStep(units)) * RulerUnitsPer100(units);
  return s > INT32_MAX ? INT32_MAX : static_cast<int32_t>(s);
}

RECT ClientRect() {
  RECT r = {0, 0, 0, 0};
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    r = d->clientRect;
    UnlockSketchWindowData();
  }
  return r;
}

// Opens a drawing bracket for the marks when none is open.
class MarkDrawing {
 public:
  // Remembers whether it opened the drawing itself, so that a mark drawn inside an open bracket
  // does not close it early. The clip area is narrowed to the client rectangle until the
  // destructor.
  MarkDrawing() : opened_(!IsVirtualDrawing()) {
    if (opened_) BeginSketchDrawing();
    QELGetClipArea(nullptr);
    RECT c = ClientRect();
    QELLocalToVirtualRect(&c);
    QELClipRect(&c);
  }
  ~MarkDrawing() {
    // The clip area is put back while the drawing is still open.
    QELSetClipArea(nullptr);
    if (opened_) EndSketchDrawing();
  }
  MarkDrawing(const MarkDrawing&) = delete;
  MarkDrawing& operator=(const MarkDrawing&) = delete;

 private:
  bool opened_;
};

// One mark at a device point, in XOR: drawing it twice removes it.
void DrawMarkAt(int32_t x, int32_t y) {
  // A mark is a dotted line across each ruler, at x in the horizontal and y in the vertical one. A
  // coordinate outside a ruler skips that line. To remove a mark the same device point must be
  // passed again.
  RECT h, v;
  GetHorizontalRulerRect(&h);
  GetVerticalRulerRect(&v);
  int wasXor = QELXOR(1);
  QELPenStyle(PS_DOT);
  QELPenSize(0);
  if (x >= h.left && x <= h.right) {
    // One unit in from top and bottom keeps the line off the ruler's frame.
    QELMoveTo(DeviceXToVirtual(x), DeviceYToVirtual(h.top + 1));
    QELLineTo(DeviceXToVirtual(x), DeviceYToVirtual(h.bottom - 1));
  }
  if (y >= v.top && y <= v.bottom) {
    QELMoveTo(DeviceXToVirtual(v.left + 1), DeviceYToVirtual(y));
    QELLineTo(DeviceXToVirtual(v.right - 1), DeviceYToVirtual(y));
  }
  QELPenStyle(PS_SOLID);
  // Restores the caller's drawing mode rather than just switching exclusive-or off.
  QELXOR(wasXor);
}

int32_t* MarkField(RulerState& r, int32_t mark, int which) {
  // Here which selects 0 shown, 1 x or 2 y. Every mark other than 1 means the second, so public
  // functions check the number first. The pointer leads into r, which may be a mere copy.
  if (mark == 1) return which == 0 ? &r.mark1Shown : which == 1 ? &r.mark1X : &r.mark1Y;
  return which == 0 ? &r.mark2Shown : which == 1 ? &r.mark2X : &r.mark2Y;
}

}  // namespace

void InitRulerState() {
  WithRuler([](RulerState& r) {
    r = {};
    r.rulerUnits = 1;
    r.rulerDivisions = 5;
  });
}

void SetRulerShown(int shown) {
  WithRuler([&](RulerState& r) {
    r.rulerShown = shown;
    // Hiding the ruler forgets its marks. Otherwise the next tracking call would try to erase a
    // line that is no longer on the screen and draw it instead.
    if (!shown) r.mark1Shown = r.mark2Shown = 0;
  });
}
int GetRulerShown() { return CurrentRuler().rulerShown; }
void SetSketchRulerUnits(int32_t units) {
  WithRuler([&](RulerState& r) { r.rulerUnits = units; });
}
int32_t GetSketchRulerUnits() { return CurrentRuler().rulerUnits; }
void SetRulerDivisions(int32_t n) {
  WithRuler([&](RulerState& r) { r.rulerDivisions = n; });
}
int32_t GetRulerDivisions() { return CurrentRuler().rulerDivisions; }
void SetSnapToRuler(int on) { g_snapToRuler = on; }
int GetSnapToRuler() { return g_snapToRuler; }

int SetRulerMarkShown(int32_t mark, int shown) {
  if (mark != 1 && mark != 2) return 0;
  int ok = 0;
  WithRuler([&](RulerState& r) {
    // Leaves only the lambda: a mark cannot be shown on a hidden ruler, and ok stays 0, as it does
    // without a window. Only the state changes here; nothing is drawn.
    if (shown && !r.rulerShown) return;
    *MarkField(r, mark, 0) = shown;
    ok = 1;
  });
  return ok;
}

int IsRulerMarkShown(int32_t mark) {
  if (mark != 1 && mark != 2) return 0;
  RulerState r = CurrentRuler();
  return r.rulerShown && *MarkField(r, mark, 0) ? 1 : 0;
}

void SetRulerMark(int32_t mark, SkPoint p) {
  if (mark != 1 && mark != 2) return;
  // Marks are kept in device units, so GetRulerMark hands back device coordinates although this
  // function takes virtual ones.
  int32_t x = VirtualXToDevice(p.x), y = VirtualYToDevice(p.y);
  WithRuler([&](RulerState& r) {
    *MarkField(r, mark, 1) = x;
    *MarkField(r, mark, 2) = y;
    *MarkField(r, mark, 0) = 1;
  });
}

int GetRulerMark(int32_t mark, SkPoint* p) {
  if (!IsRulerMarkShown(mark)) return 0;
  RulerState r = CurrentRuler();
  if (p) *p = {*MarkField(r, mark, 1), *MarkField(r, mark, 2)};
  return 1;
}

int32_t RulerHeight() { return (QELSysYSize(3) + 1) / 2; }

int32_t RulerWidth() {
  int32_t dx = 0, dy = 0;
  QELQueryRes(&dx, &dy);
  if (dy <= 0) return RulerHeight();
  // Half the same system size as in RulerHeight, scaled by dx/dy so that both rulers look equally
  // thick on a device with unequal resolutions. At a size of 17 and equal resolutions both give 9.
  return static_cast<int32_t>((static_cast<int64_t>(QELSysYSize(3)) * dx + dy) / (2 * static_cast<int64_t>(dy)));
}

void GetHorizontalRulerRect(RECT* out) {
  SkRect d = {0, 0, 0, 0};
  if (SketchWindowData* w = LockSketchWindowDataNoSketch()) {
    d = {w->drawRect.left, w->drawRect.top, w->drawRect.right, w->drawRect.bottom};
    UnlockSketchWindowData();
  }
  // Begins one unit past the right edge of the vertical ruler, which in turn begins below this
  // one; the corner between them belongs to neither.
  out->left = GetPaletteWidth() + RulerWidth() + 1 + 1;
  out->top = GetTopBarHeight() + 1;
  out->right = VirtualXToDevice(d.right) + 1;
  out->bottom = GetTopBarHeight() + RulerHeight() + 1;
}

void GetVerticalRulerRect(RECT* out) {
  SkRect d = {0, 0, 0, 0};
  if (SketchWindowData* w = LockSketchWindowDataNoSketch()) {
    d = {w->drawRect.left, w->drawRect.top, w->drawRect.right, w->drawRect.bottom};
    UnlockSketchWindowData();
  }
  out->left = GetPaletteWidth() + 1;
  out->top = GetTopBarHeight() + RulerHeight() + 1 + 1;
  out->right = GetPaletteWidth() + RulerWidth() + 1;
  out->bottom = VirtualYToDevice(d.bottom) + 1;
}

void GetHorizontalRulerStrip(SkRect* out) {
  int32_t right = 0;
  if (SketchWindowData* w = LockSketchWindowDataNoSketch()) {
    right = w->drawRect.right;
    UnlockSketchWindowData();
  }
  // The strip starts at 0, the origin of the drawing, and not at the ruler's visible edge. Ticks,
  // numbers and snapping all count from there.
  int32_t top = DeviceYToVirtual(GetTopBarHeight() + 1);
  *out = {0, top, right, top + QELYVirtual(RulerHeight())};
}

void GetVerticalRulerStrip(SkRect* out) {
  int32_t bottom = 0;
  if (SketchWindowData* w = LockSketchWindowDataNoSketch()) {
    bottom = w->drawRect.bottom;
    UnlockSketchWindowData();
  }
  int32_t left = DeviceXToVirtual(GetPaletteWidth() + 1);
  *out = {left, 0, left + QELXVirtual(RulerWidth()), bottom};
}

// Given times 100 to keep the fraction in integers: 28346 is 283.46 virtual units per ruler unit.
int32_t RulerUnitsPer100(int32_t units) { return units == 1 ? 28346 : 72000; }

int32_t RulerLabelStep(int32_t units) {
  int32_t per = RulerUnitsPer100(units) / 100;
  // Doubles the step until labels lie at least this far apart. With 283 units per step and 600
  // wanted, the spacing goes 283, 566, 1132 and the step is 4. The limit on the step ends the loop
  // at extreme zooms.
  int32_t want = QELXVirtual(QELSysXSize(3));
  int32_t step = 1;
  while (static_cast<int64_t>(per) * step < want && step < (1 << 20)) step *= 2;
  return step;
}

int32_t RulerTickDivisions(int32_t a, int32_t n, int32_t S) {
  if (n < 1) n = 1;
  int32_t dx = 0, dy = 0;
  QELQueryRes(&dx, &dy);
  // Spacing is judged in device pixels, so the count depends on the zoom. With an interval of 12
  // pixels, dx = 300 and a = 1, the minimum is 3: 5 divisions give 2 pixels, so n drops to 2,
  // which gives 6.
  int32_t interval = QELXLocal(static_cast<int32_t>((static_cast<int64_t>(S) + 50) / 100));
  int64_t minimum = (static_cast<int64_t>(dx) * a + 50) / 100;
  while (n > 1 && interval / n < minimum) n /= 2;
  return n;
}

void SnapToRuler(SkPoint* p) {
  if (!p || !g_snapToRuler) return;
  RulerState r = CurrentRuler();
  SkRect h, v;
  GetHorizontalRulerStrip(&h);
  GetVerticalRulerStrip(&v);
  // A point beyond the strip is first brought to its end. The min and max are needed because
  // std::clamp requires ordered limits.
  int64_t x = std::clamp(p->x, std::min(h.left, h.right), std::max(h.left, h.right));
  int64_t y = std::clamp(p->y, std::min(v.top, v.bottom), std::max(v.top, v.bottom));
  int64_t S = LabelSpacing100(r.rulerUnits);
  // The same thinned count the painted ruler uses, so points snap to ticks that are visible at
  // this zoom.
  int64_t n = RulerTickDivisions(1, Divisions(r), static_cast<int32_t>(S));
  if (S <= 0) return;
  // Finds the nearest tick number, then turns it back into a position. With S = 28800, n = 4 and
  // the strip at 0, x = 100 gives tick 1 and lands on 72, where HalvingTicks draws it.
  int64_t tx = ((x - h.left) * 100 * n + S / 2) / S;
  int64_t ty = ((y - v.top) * 100 * n + S / 2) / S;
  int64_t nx = (tx * S + n * 100 / 2) / (n * 100) + h.left;
  int64_t ny = (ty * S + n * 100 / 2) / (n * 100) + v.top;
  p->x = static_cast<int32_t>(std::clamp<int64_t>(nx, INT32_MIN, INT32_MAX));
  p->y = static_cast<int32_t>(std::clamp<int64_t>(ny, INT32_MIN, INT32_MAX));
}

void TrackRulerCursor(int32_t mark, SkPoint p) {
  if (mark != 1 && mark != 2) return;
  RulerState r = CurrentRuler();
  if (!r.rulerShown) return;
  int32_t x = VirtualXToDevice(p.x), y = VirtualYToDevice(p.y);
  bool shown = *MarkField(r, mark, 0) != 0;
  int32_t ox = *MarkField(r, mark, 1), oy = *MarkField(r, mark, 2);
  // An unmoved mark would only be erased and drawn again at the same place.
  if (shown && ox == x && oy == y) return;
  {
    MarkDrawing bracket;
    // Erases the old line by drawing it again at the stored point, so the stored position must
    // match the screen at all times.
    if (shown) DrawMarkAt(ox, oy);
    DrawMarkAt(x, y);
  }
  // The new point is recorded for the next call to erase.
  WithRuler([&](RulerState& s) {
    *MarkField(s, mark, 0) = 1;
    *MarkField(s, mark, 1) = x;
    *MarkField(s, mark, 2) = y;
  });
}

void TrackRulerCursorPoint(SkPoint p) {
  // A point needs one mark, so the second one left by TrackRulerCursorRect is removed first.
  HideRulerCursor();
  TrackRulerCursor(1, p);
}

void TrackRulerCursorRect(const SkRect& rect) {
  TrackRulerCursor(1, {rect.left, rect.top});
  TrackRulerCursor(2, {rect.right, rect.bottom});
}

void HideRulerCursor() {
  RulerState r = CurrentRuler();
  // Only the second mark is taken away; the first stays until it is tracked to a new place.
  if (!r.rulerShown || !r.mark2Shown) return;
  {
    MarkDrawing bracket;
    DrawMarkAt(r.mark2X, r.mark2Y);
  }
  WithRuler([](RulerState& s) { s.mark2Shown = 0; });
}

void DrawRulerMarks() {
  RulerState r = CurrentRuler();
  if (!r.rulerShown) return;
  // Draws the marks without touching their state, for a ruler just repainted. On a ruler that
  // still shows them it would erase them. It opens no bracket, so drawing must already be in
  // progress.
  if (r.mark1Shown) DrawMarkAt(r.mark1X, r.mark1Y);
  if (r.mark2Shown) DrawMarkAt(r.mark2X, r.mark2Y);
}

void RulerMouseMove(SkPoint* p) {
  if (!p) return;
  int32_t tool = GetEffectiveTool();
  // Snapping changes the caller's point in place and comes before tracking, so the mark shows the
  // snapped position.
  if (tool >= 1003 && tool <= 1011) SnapToRuler(p);
  if (GetRulerShown()) TrackRulerCursor(1, *p);
}

void ScrollRulers(int32_t dx, int32_t dy) {
  RulerState r = CurrentRuler();
  if (!r.rulerShown) return;
  RECT strip;
  // One ruler is scrolled per call: the horizontal one for a non-zero dx, otherwise the vertical
  // one.
  if (dx != 0) GetHorizontalRulerRect(&strip);
  else GetVerticalRulerRect(&strip);
  // Only what lies inside the ruler's frame moves: the frame stays where
  // the ruler is, and the strip uncovered is painted again.
  RECT area = {strip.left + 1, strip.top + 1, strip.right - 1, strip.bottom - 1};
  QELLocalToVirtualRect(&area);
  QELGetClipArea(nullptr);
  QELClipRect(&area);
  QELScrollRect(&area, dx, dy);
  QELSetClipArea(nullptr);
  // Each shown mark keeps its place in the drawing: it moves with the
  // pixels, by the device offset the scroll used, so that its exclusive-or
  // line is found again where it was moved to.
  const int32_t mx = QELXLocal(dx), my = QELYLocal(dy);
  WithRuler([&](RulerState& s) {
    for (int32_t mark = 1; mark <= 2; ++mark) {
      // Hidden marks have no line on the screen to follow, and their coordinates are overwritten
      // when they are next tracked.
      if (!*MarkField(s, mark, 0)) continue;
      *MarkField(s, mark, 1) += mx;
      *MarkField(s, mark, 2) += my;
    }
  });
}
