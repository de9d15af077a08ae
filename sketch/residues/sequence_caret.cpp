/*
 * Keeps one typing caret, shown either as the system caret of a window or as a line drawn in
 * exclusive-or. All state sits in g_caret: the counter says whether the caret should show, and
 * lineDrawn whether the line is on the screen now. Because a second drawing at the same place
 * erases the line, it has to be erased before its point, height or window changes.
 */
#include "sketch/residues/sequence_caret.h"

#include "core/drawing/drawing_layer.h"
#include "platform/platform.h"
#include "sketch/view/window_stack.h"

namespace {

struct Caret {
  QELWindowRecord* window = nullptr;
  // Kept apart from the record: the window may be gone (its record freed)
  // before typing ends.
  HWND hwnd = 0;
  int32_t height = 1;
  int system = 0;
  int created = 0;
  int counter = 0;
  int lineDrawn = 0;
  SkPoint point{};
};
Caret g_caret;

HWND Hwnd() { return g_caret.hwnd && IsWindow(g_caret.hwnd) ? g_caret.hwnd : HWND{}; }

// Drawing goes to the current sketch window; the caret lives in one
// window only.
bool InCaretWindow() { return g_caret.window && GetSketchWindow() == g_caret.window; }

POINT DevicePoint(SkPoint p) {
  SkPoint d = VirtualToDevicePoint(p);
  return {d.x, d.y};
}

void XorLine() {
  if (!InCaretWindow()) return;
  BeginSketchDrawing();
  // The height is in pixels, so the lower end is found in local coordinates and converted back: a
  // top at 100 with height 20 ends at 120 at any zoom.
  POINT top{g_caret.point.x, g_caret.point.y};
  QELVirtualToLocalPoint(&top);
  POINT bottom{top.x, top.y + g_caret.height};
  QELLocalToVirtualPoint(&bottom);
  QELPenState saved{};
  QELGetPenState(&saved);
  int was = QELXOR(1);
  QELPenSize(0);
  QELPenStyle(PS_SOLID);
  QELMoveTo(g_caret.point.x, g_caret.point.y);
  QELLineTo(g_caret.point.x, bottom.y);
  QELXOR(was);
  QELSetPen(&saved);
  EndSketchDrawing();
  g_caret.lineDrawn = !g_caret.lineDrawn;
}

void EraseLine() {
  if (g_caret.lineDrawn) XorLine();
}

void CreateSystemCaret() {
  if (g_caret.created || !Hwnd()) return;
  g_caret.created = CreateCaret(Hwnd(), 0, 1, g_caret.height) ? 1 : 0;
  if (!g_caret.created) return;
  POINT d = DevicePoint(g_caret.point);
  SetCaretPos(d.x, d.y);
  // Windows creates a caret hidden, so it has to be shown here when the counter is already
  // positive.
  if (g_caret.counter > 0) ShowCaret(Hwnd());
}

void DestroySystemCaret() {
  if (!g_caret.created) return;
  if (Hwnd()) DestroyCaret();
  g_caret.created = 0;
}

}  // namespace

void SetSequenceCaretWindow(QELWindowRecord* window, int32_t height) {
  // Releasing first erases the line in the old window and sets the counter to 0, so the caret must
  // be shown again after a change of window. The mode is kept.
  ReleaseSequenceCaret();
  g_caret.window = window;
  g_caret.hwnd = window ? window->window : HWND{};
  g_caret.height = height > 0 ? height : 1;
  if (g_caret.system) CreateSystemCaret();
}

void ReleaseSequenceCaret() {
  EraseLine();
  DestroySystemCaret();
  g_caret.window = nullptr;
  g_caret.hwnd = 0;
  g_caret.counter = 0;
  g_caret.lineDrawn = 0;
}

void SetSequenceCaretMode(int system) {
  system = system ? 1 : 0;
  if (system == g_caret.system) return;
  g_caret.system = system;
  if (system) {
    EraseLine();
    CreateSystemCaret();
  } else {
    DestroySystemCaret();
    if (g_caret.counter > 0) XorLine();
  }
}

void SetSequenceCaretPos(SkPoint point) {
  bool redraw = g_caret.lineDrawn;
  EraseLine();
  g_caret.point = point;
  if (g_caret.system && g_caret.created) {
    POINT d = DevicePoint(point);
    SetCaretPos(d.x, d.y);
  }
  if (redraw) XorLine();
}

void HideSequenceCaret() {
  if (g_caret.counter > 0) {
    if (g_caret.system && g_caret.created && Hwnd()) HideCaret(Hwnd());
    EraseLine();
  }
  // The counter may fall below 0: after two hides from 0, three shows are needed before the caret
  // appears.
  --g_caret.counter;
}

void ShowSequenceCaret() {
  if (++g_caret.counter != 1) return;
  if (g_caret.system) {
    if (g_caret.created && Hwnd()) ShowCaret(Hwnd());
  } else {
    XorLine();
  }
}

// Leaves the counter alone, so a blink phase without the line still counts as shown.
void ToggleSequenceCaretLine() {
  if (!g_caret.system && g_caret.counter > 0) XorLine();
}

void DrawSequenceCaretLine() {
  // The repaint wiped the line off the screen.
  if (g_caret.system || g_caret.counter <= 0) return;
  // Cleared without erasing, since drawing over a wiped line would put it back and invert the
  // state.
  g_caret.lineDrawn = 0;
  XorLine();
}

SequenceCaretView GetSequenceCaretViewForTest() {
  return {g_caret.window, g_caret.system, g_caret.counter > 0 ? 1 : 0, g_caret.lineDrawn, g_caret.point,
          g_caret.height};
}
