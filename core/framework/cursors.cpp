// The framework's cursors: arrow, hourglass, I-beam and the program's
// cross-hair, changed only while cursor changes are allowed.
#include "core/framework/input_and_timers.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"

namespace {

struct Cursors {
  HCURSOR arrow;
  HCURSOR wait;
  HCURSOR ibeam;
  HCURSOR cross;
  int allowed = 1;
  int32_t waitFrame = 0;
};

Cursors& C() {
  static Cursors cursors;
  return cursors;
}

void Show(HCURSOR cursor) {
  qelFramework().current_cursor = cursor;
  SetCursor(cursor);
}

// The active window, or its outermost parent, is one of this program's.
bool OurWindowActive() {
  HWND active = GetActiveWindow();
  if (active == 0) return false;
  HWND top = qelGetTopLevelParent(active);
  if (top == 0) top = active;
  return static_cast<HINSTANCE>(GetWindowLongPtrA(top, GWLP_HINSTANCE)) == QELGetInstance();
}

}  // namespace

void qelLoadFrameworkCursors(HINSTANCE instance) {
  Cursors& c = C();
  c.arrow = LoadCursorA(0, IDC_ARROW);
  c.wait = LoadCursorA(0, IDC_WAIT);
  c.ibeam = LoadCursorA(0, IDC_IBEAM);
  c.cross = LoadCursorA(instance, MAKEINTRESOURCE(1));
}

void QELWaitCursor() {
  if (C().allowed && OurWindowActive()) Show(C().wait);
}

void AnimateWaitCursor() {
  if (!C().allowed) return;
  if (C().wait == 0) C().wait = LoadCursorA(0, IDC_WAIT);
  // Each call shows the next frame of the turning hourglass.
  ++C().waitFrame;
  Show(C().wait);
}

int32_t QELWaitCursorFrame() { return C().waitFrame; }

void QELSetCursor(HCURSOR cursor) {
  if (C().allowed && OurWindowActive()) Show(cursor);
}

void QELResetCursor() {
  if (!C().allowed) return;
  if (C().arrow == 0) C().arrow = LoadCursorA(0, IDC_ARROW);
  Show(C().arrow);
}

void QELCrossCursor() {
  if (C().allowed) Show(C().cross);
}

void QELIBeamCursor() {
  if (!C().allowed) return;
  if (C().ibeam == 0) C().ibeam = LoadCursorA(0, IDC_IBEAM);
  Show(C().ibeam);
}

HCURSOR QELLoadCursor(int32_t id) {
  if (id < 0 || id > 0xFFFF) return 0;
  return LoadCursorA(QELGetInstance(), MAKEINTRESOURCE(id));
}

void QELDestroyCursor(HCURSOR cursor) {
  if (cursor != 0) DestroyCursor(cursor);
}

int QELAllowCursorChanges(int allowed) {
  C().allowed = allowed;
  return allowed;
}
