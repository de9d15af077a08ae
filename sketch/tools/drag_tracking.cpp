// Mouse polling of the drag engines and the constrained-point service.
#include "sketch/tools/drag_tracking.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_data_access.h"

#include <cmath>

namespace {

// Starts from the keyboard as BeginDragTracking finds it and is then replaced with the keys of
// each move or release message that NextDragPoint returns. DragKeyState and IsConstraintActive
// read only this copy, so Shift pressed while the mouse rests takes effect with the next such
// message.
uint32_t g_keys = 0;
int g_freeLength = 0;
int g_handleShown = 0;
SkPoint g_handlePoint = {0, 0};

// The constrained drawing snaps directions to multiples of this angle.
constexpr double kStepDegrees = 15.0;

uint32_t KeysOfMouseBits(uint32_t bits) {
  return ((bits & MK_SHIFT) ? kDragShift : 0) | ((bits & MK_CONTROL) ? kDragCtrl : 0);
}

// Reads the buttons' present state rather than the message queue's, because NextDragPoint needs it
// when the release message never arrived.
bool ButtonHeld() {
  return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_RBUTTON) & 0x8000) ||
         (GetAsyncKeyState(VK_MBUTTON) & 0x8000);
}

// The drawing setting "Draw bonds using:" (0 standard length, 1 snap to
// standard, 2 any length or angle); out-of-range values count as 0.
int32_t DrawBondsUsing() {
  const SkDrawSettings* s = GetDrawSettings();
  int32_t mode = s ? s->drawBondsUsing : 0;
  return mode >= 0 && mode <= 2 ? mode : 0;
}

}  // namespace

void BeginDragTracking() {
  g_keys = ((GetKeyState(VK_SHIFT) & 0x8000) ? kDragShift : 0) | ((GetKeyState(VK_CONTROL) & 0x8000) ? kDragCtrl : 0);
  QELRubberBand(1);
}

void EndDragTracking() { QELRubberBand(0); }

int NextDragPoint(SkPoint* point) {
  // Other message codes go round again, so the caller sees moves and one end of the drag.
  for (;;) {
    POINT p{};
    uint32_t code = QELGetMouseMessage(&p);
    if (code == WM_MOUSEMOVE || code == QELM_MOUSEUP) {
      g_keys = KeysOfMouseBits(QELGetMouseKeys());
      if (point) *point = SkPoint{p.x, p.y};
      return code == WM_MOUSEMOVE ? 1 : 0;
    }
    // An empty poll alone is just a pause in the movement; it ends the drag only when no button is
    // down. The keys keep their last known state here.
    if (code == QELM_NOMOUSE && !ButtonHeld()) {
      QELGetMousePos(&p);
      if (point) *point = SkPoint{p.x, p.y};
      return 0;
    }
  }
}

uint32_t DragKeyState() { return g_keys; }

int IsConstraintActive() {
  // Shift reverses the default: with the standard-length setting and tool 1013, no Shift gives 1
  // and Shift gives 0, while tool 1012 gives the opposite.
  int shift = (g_keys & kDragShift) != 0;
  if (DrawBondsUsing() == 2 || g_freeLength || GetCurrentTool() < 1013) return shift;
  return !shift;
}


void SetFreeLengthConstraint(int on) { g_freeLength = on ? 1 : 0; }
int IsFreeLengthConstraint() { return g_freeLength; }

void ConstrainPointFromAnchor(SkRealPoint a, SkRealPoint* p, double length, int showHandle) {
  if (!p) return;
  SkPoint ai{static_cast<int32_t>(a.x), static_cast<int32_t>(a.y)};
  // This close to the anchor the direction would jump about, so the point is left unsnapped.
  if (PtInHandle(SkPoint{static_cast<int32_t>(p->x), static_cast<int32_t>(p->y)}, ai.x, ai.y, 2)) {
    if (showHandle) ShowDragHandle(nullptr);
    return;
  }
  double angle = SnapDirectionAngle(p->x - a.x, p->y - a.y, kStepDegrees);
  // With anchor (0, 0), point (100, 20) and length 50, the 11.3 degrees snap to 15 and q is (48,
  // 12). With a free length the point instead lands near (99, 25), on the line through q.
  SkPoint q{static_cast<int32_t>(a.x + length * std::cos(angle)), static_cast<int32_t>(a.y + length * std::sin(angle))};
  if (g_freeLength || DrawBondsUsing() != 0) {
    SkPoint pi{static_cast<int32_t>(p->x), static_cast<int32_t>(p->y)};
    // Free-length mode skips this lock, so the length never catches on the standard one.
    if (!g_freeLength && PtInHandle(pi, q.x, q.y, 2)) {
      *p = SkRealPoint{static_cast<double>(q.x), static_cast<double>(q.y)};
      if (showHandle) ShowDragHandle(&q);
      return;
    }
    SkPoint foot;
    ProjectPointOnLine(pi, ai, q, &foot);
    *p = SkRealPoint{static_cast<double>(foot.x), static_cast<double>(foot.y)};
    if (showHandle) ShowDragHandle(nullptr);
    return;
  }
  *p = SkRealPoint{static_cast<double>(q.x), static_cast<double>(q.y)};
}

namespace {
void ConstrainInt(SkPoint a, SkPoint* p, double length, int show) {
  if (!p) return;
  SkRealPoint r{static_cast<double>(p->x), static_cast<double>(p->y)};
  ConstrainPointFromAnchor(SkRealPoint{static_cast<double>(a.x), static_cast<double>(a.y)}, &r, length, show);
  *p = SkPoint{static_cast<int32_t>(r.x), static_cast<int32_t>(r.y)};
}
}  // namespace

void ConstrainPointAtStdLength(SkPoint a, SkPoint* p) { ConstrainInt(a, p, GetStdBondLength(), 1); }
void ConstrainPointAtLength(SkPoint a, SkPoint* p, double length) { ConstrainInt(a, p, length, 0); }

void ConstrainToSquare(SkPoint a, SkPoint* p) {
  if (!p) return;
  // 64 bits, since the difference of two 32-bit coordinates can overflow. From (10, 10), the point
  // (40, -10) has offsets 30 and -20 and becomes (30, -10).
  int64_t dx = static_cast<int64_t>(p->x) - a.x, dy = static_cast<int64_t>(p->y) - a.y;
  int64_t m = std::min(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  p->x = static_cast<int32_t>(a.x + (dx < 0 ? -m : m));
  p->y = static_cast<int32_t>(a.y + (dy < 0 ? -m : m));
}

void ShowDragHandle(const SkPoint* point) {
  // Drawing a second time at the same place erases the handle, which relies on the exclusive-or
  // drawing of BeginDragTracking. The stored point must therefore not change before this call.
  if (g_handleShown) DrawHandle(g_handlePoint.x, g_handlePoint.y, 1);
  g_handleShown = 0;
  if (point) {
    g_handlePoint = *point;
    DrawHandle(point->x, point->y, 1);
    g_handleShown = 1;
  }
}

int IsDragHandleShownForTest(SkPoint* where) {
  if (where && g_handleShown) *where = g_handlePoint;
  return g_handleShown;
}
