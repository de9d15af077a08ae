// A window's own scroll bars in its frame: drawn with the scroll-bar
// control's painter where the frame leaves room for them, and the size
// box where both meet.
#include "control_internal.h"
#include "scroll_bar_parts.h"
#include "window_internal.h"

namespace voka {
namespace {

// The window's own bar in window coordinates (origin: the window's
// top-left on the screen).
void DrawWindowBar(HWND h, HDC dc, int bar, POINT origin) {
  RECT r;
  bool vertical;
  if (!ScrollPlace(h, bar, &r, &vertical)) return;
  OffsetRect(&r, -origin.x, -origin.y);
  ScrollState fresh;
  fresh.max = 100;
  const ScrollState* s = ScrollStateOf(h, bar, false);
  const ScrollState& st = s != nullptr ? *s : fresh;
  bool enabled = ScrollBarEnabled(h, bar, st);
  ScrollDraw(dc, ScrollGeometryOf(r, vertical, st, enabled), st, enabled, GetSysColorBrush(COLOR_SCROLLBAR));
}

POINT WindowOrigin(HWND h) {
  RECT wr;
  GetWindowRect(h, &wr);
  return {wr.left, wr.top};
}

}  // namespace

void ScrollPaintWindowBars(HWND h) {
  DWORD style = CtlStyle(h);
  if (!(style & (WS_VSCROLL | WS_HSCROLL))) return;
  HDC dc = GetWindowDC(h);
  if (dc == 0) return;
  POINT origin = WindowOrigin(h);
  DrawWindowBar(h, dc, SB_VERT, origin);
  DrawWindowBar(h, dc, SB_HORZ, origin);
  RECT v, hz;
  bool vertical;
  if (ScrollPlace(h, SB_VERT, &v, &vertical) && ScrollPlace(h, SB_HORZ, &hz, &vertical)) {
    RECT box = {v.left, hz.top, v.right, hz.bottom};
    OffsetRect(&box, -origin.x, -origin.y);
    CtlFill(dc, box, GetSysColor(COLOR_BTNFACE));
  }
  ReleaseDC(h, dc);
}

void ScrollRedraw(HWND h, int bar) {
  if (bar == SB_CTL) {
    InvalidateRect(h, nullptr, TRUE);
    return;
  }
  if (!IsWindowVisible(h)) return;
  HDC dc = GetWindowDC(h);
  if (dc == 0) return;
  DrawWindowBar(h, dc, bar, WindowOrigin(h));
  ReleaseDC(h, dc);
}

}  // namespace voka

using namespace voka;

// The bars' room comes out of the client area (or goes back to it) through
// a frame change, which tells the window its new size.
BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
  Window* w = WinGet(h);
  if (w == nullptr) return FALSE;
  if (bar == SB_CTL) return ShowWindow(h, show ? SW_SHOW : SW_HIDE), TRUE;
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : 0;
  DWORD ns = show ? (w->style | bits) : (w->style & ~bits);
  if (ns != w->style) {
    w->style = ns;
    SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}
