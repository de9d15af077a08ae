// The caret: one per process, an inverted block on its window's client
// area. It does not blink, so pictures of windows are deterministic.
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/windows.h"

namespace {

// Shows a caret by inverting a block of pixels, so that inverting the same block again restores
// them. One static record keeps the owner, the block and whether it is on the surface now; the
// block must therefore be undone with its old position and size before these change. CreateCaret
// leaves the caret hidden until ShowCaret.
struct Caret {
  HWND hwnd = 0;
  int width = 1;
  int height = 1;
  POINT pos = {0, 0};
  int hide_level = 1;  // shown at 0
  bool drawn = false;
  UINT blink = 530;
};

Caret& TheCaret() {
  static Caret c;
  return c;
}

void Invert(Caret& c) {
  if (!IsWindow(c.hwnd)) return;
  HDC dc = GetDC(c.hwnd);
  if (dc == 0) return;
  PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
  ReleaseDC(c.hwnd, dc);
  // Flipped only after the pixels were, so a failed GetDC leaves the record true.
  c.drawn = !c.drawn;
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd)) return FALSE;
  DestroyCaret();
  Caret& c = TheCaret();
  c.hwnd = hwnd;
  c.width = width > 0 ? width : 1;
  c.height = height > 0 ? height : 1;
  c.pos = {0, 0};
  c.hide_level = 1;
  c.drawn = false;
  return TRUE;
}

BOOL DestroyCaret() {
  Caret& c = TheCaret();
  if (c.hwnd == 0) return FALSE;
  if (c.drawn) Invert(c);
  // The blink time outlives the caret.
  c = Caret{0, 1, 1, {0, 0}, 1, false, c.blink};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  Caret& c = TheCaret();
  if (c.hwnd == 0 || (hwnd != 0 && hwnd != c.hwnd)) return FALSE;
  // Hides nest: CreateCaret and two HideCaret calls give level 3, which takes three ShowCaret
  // calls to undo.
  if (c.hide_level > 0 && --c.hide_level == 0 && !c.drawn) Invert(c);
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  Caret& c = TheCaret();
  if (c.hwnd == 0 || (hwnd != 0 && hwnd != c.hwnd)) return FALSE;
  ++c.hide_level;
  if (c.drawn) Invert(c);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Caret& c = TheCaret();
  if (c.hwnd == 0) return FALSE;
  bool was = c.drawn;
  if (was) Invert(c);
  c.pos = {x, y};
  if (was) Invert(c);
  return TRUE;
}

BOOL GetCaretPos(LPPOINT pt) {
  if (pt == nullptr) return FALSE;
  *pt = TheCaret().pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return TheCaret().blink; }

BOOL SetCaretBlinkTime(UINT ms) {
  TheCaret().blink = ms;
  return TRUE;
}
