// Scroll bars: the "ScrollBar" control and the calls that set and read
// both it and the scroll bars of windows (WS_HSCROLL/WS_VSCROLL), with
// the documented range, page and position rules. Both kinds share their
// geometry, drawing and press handling (scroll_bar_parts.h).
#include "control_internal.h"
#include "scroll_bar_parts.h"

#include <algorithm>
#include <climits>

using namespace voka;

namespace {

// Has to run after any change to range, page or position, since the highest position depends on
// all of the range and page.
void Clamp(ScrollState* s) { s->pos = std::clamp(s->pos, s->min, ScrollMaxPos(*s)); }

DWORD StyleBit(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// A window's bar shows while its range leaves room to scroll; with
// SIF_DISABLENOSCROLL it stays, greyed, instead. A range with room
// enables the arrows such a range greyed.
void FollowRange(HWND h, int bar, ScrollState* s, bool keep) {
  bool want = true;
  if (ScrollHasRoom(*s)) {
    // Arrows are enabled again only if this function greyed them; a state set through SetArrows is
    // left alone.
    if (s->disabled_for_range) s->arrows = ESB_ENABLE_BOTH;
    s->disabled_for_range = false;
  } else if (keep) {
    s->arrows = ESB_DISABLE_BOTH;
    s->disabled_for_range = true;
  } else {
    want = false;
  }
  // ShowScrollBar is called only when the visibility really changes, because each change resizes
  // the client area.
  if (bar != SB_CTL && ((CtlStyle(h) & StyleBit(bar)) != 0) != want) ShowScrollBar(h, bar, want);
}

int ApplyInfo(HWND h, int bar, const SCROLLINFO* si, BOOL redraw) {
  ScrollState* s = ScrollStateOf(h, bar, true);
  if (s == nullptr || si == nullptr) return 0;
  // A reversed range is ignored, while the other fields of the same call still apply.
  if ((si->fMask & SIF_RANGE) && si->nMin <= si->nMax) {
    s->min = si->nMin;
    s->max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) {
    // Computed in 64 bits, since a range across all of int has more values than int can count. The
    // page is cut to the range: 0 to 9 with a page of 50 gives 10.
    long long span = static_cast<long long>(s->max) - s->min + 1;
    s->page = static_cast<UINT>(std::min<long long>(si->nPage, span));
  }
  // Position comes after range and page, so that Clamp judges it by the new limits and not the old
  // ones.
  if (si->fMask & SIF_POS) s->pos = si->nPos;
  Clamp(s);
  // Kept because FollowRange can send messages that end the window; the call then still has a
  // position to answer.
  int pos = s->pos;
  // Showing or hiding a bar resizes the client area, and the window may
  // answer its WM_SIZE by setting the bar again.
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) FollowRange(h, bar, s, (si->fMask & SIF_DISABLENOSCROLL) != 0);
  // Looked up again, without creating it, after the possible resize. If the window set its bar
  // again meanwhile, the final answer is that newer position.
  if ((s = ScrollStateOf(h, bar, false)) == nullptr) return pos;
  if (redraw) ScrollRedraw(h, bar);
  return s->pos;
}

void FillInfo(const ScrollState& s, SCROLLINFO* si) {
  // Only the fields named in fMask are written; the caller's others keep their values.
  if (si->fMask & SIF_RANGE) {
    si->nMin = s.min;
    si->nMax = s.max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s.page;
  if (si->fMask & SIF_POS) si->nPos = s.pos;
  // While the thumb is dragged this is the drag position; otherwise it equals the normal position.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.tracking ? s.track : s.pos;
}

// The arrows a bar enables; false when they already were so.
bool SetArrows(HWND h, int bar, UINT arrows) {
  ScrollState* s = ScrollStateOf(h, bar, true);
  if (s == nullptr) return false;
  // Other bits are dropped so that the comparison below sees only the two arrow flags.
  arrows &= ESB_DISABLE_BOTH;
  // From here on the arrows are the caller's choice, so FollowRange will not enable them when the
  // range gains room.
  s->disabled_for_range = false;
  if (s->arrows == arrows) return false;
  s->arrows = arrows;
  ScrollRedraw(h, bar);
  return true;
}

// ---------------------------------------------------------- the control

bool Vertical(HWND h) { return (CtlStyle(h) & SBS_VERT) != 0; }

// Sends the parent the message for the bar's direction. The control's handle in lParam tells it
// apart from a window's own bar, which sends 0.
void Send(HWND h, int code) {
  HWND parent = GetParent(h);
  if (parent == 0) return;
  SendMessageA(parent, Vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), static_cast<LPARAM>(h));
}

void Paint(HWND h, HDC dc) {
  ScrollState* s = ScrollStateOf(h, SB_CTL, true);
  RECT rc;
  GetClientRect(h, &rc);
  HBRUSH bg = CtlColorBrush(h, dc, WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR);
  // Asking for the brush lets the parent run code that may remove the state, so it is looked up
  // again; without one only the background is painted.
  if ((s = ScrollStateOf(h, SB_CTL, false)) == nullptr) {
    FillRect(dc, &rc, bg);
    return;
  }
  bool enabled = ScrollBarEnabled(h, SB_CTL, *s);
  ScrollDraw(dc, ScrollGeometryOf(rc, Vertical(h), *s, enabled), *s, enabled, bg);
}

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      ScrollStateOf(h, SB_CTL, true);
      return 0;
    case SBM_SETPOS: {
      ScrollState* s = ScrollStateOf(h, SB_CTL, true);
      int old = s->pos;
      s->pos = static_cast<int>(wp);
      // The new position is forced into range, but the answer is the previous position.
      Clamp(s);
      if (lp) ScrollRedraw(h, SB_CTL);
      return old;
    }
    case SBM_GETPOS:
      return ScrollStateOf(h, SB_CTL, true)->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      ScrollState* s = ScrollStateOf(h, SB_CTL, true);
      int old = s->pos;
      int a = static_cast<int>(wp), b = static_cast<int>(lp);
      // The message accepts its ends in either order, so 10, 0 becomes 0 to 10; SetScrollRange
      // refuses such a pair before sending.
      s->min = std::min(a, b);
      s->max = std::max(a, b);
      Clamp(s);
      if (msg == SBM_SETRANGEREDRAW) ScrollRedraw(h, SB_CTL);
      return old;
    }
    case SBM_GETRANGE: {
      ScrollState* s = ScrollStateOf(h, SB_CTL, true);
      // Either pointer may be null when the caller wants only one end.
      if (wp != 0) *reinterpret_cast<int*>(wp) = s->min;
      if (lp != 0) *reinterpret_cast<int*>(lp) = s->max;
      return 0;
    }
    case SBM_ENABLE_ARROWS:
      return SetArrows(h, SB_CTL, static_cast<UINT>(wp)) ? TRUE : FALSE;
    case SBM_SETSCROLLINFO:
      return ApplyInfo(h, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lp), static_cast<BOOL>(wp));
    case SBM_GETSCROLLINFO: {
      SCROLLINFO* si = reinterpret_cast<SCROLLINFO*>(lp);
      if (si == nullptr) return FALSE;
      FillInfo(*ScrollStateOf(h, SB_CTL, true), si);
      return TRUE;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // Press handling is shared with the bars of windows, which lie outside the client area, so
      // it works in screen coordinates.
      ClientToScreen(h, &p);
      ScrollTrackPress(h, SB_CTL, p);
      return 0;
    }
    case WM_KEYDOWN: {
      int code = -1;
      switch (wp) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      // A key only reports the request and does not move the thumb; the parent answers by setting
      // a new position. SB_ENDSCROLL follows so the parent sees the action finish.
      Send(h, code);
      Send(h, SB_ENDSCROLL);
      return 0;
    }
    case WM_ENABLE:
      ScrollRedraw(h, SB_CTL);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return CtlPaintMessage(h, Paint);
    case WM_NCDESTROY:
      ScrollForgetWindow(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

// Guards the SBM_ messages sent by the calls below: a handle without control state gets 0 or FALSE
// instead.
bool IsControl(HWND h) { return ScrollStateOf(h, SB_CTL, true) != nullptr; }

// A window's own bar: its state, made with the documented range 0-100
// when the window shows the bar but nobody set it yet.
const ScrollState* WindowBar(HWND h, int bar) {
  // Reading creates a state only for a horizontal or vertical bar that the window's style shows;
  // otherwise the answer is null.
  if (const ScrollState* s = ScrollStateOf(h, bar, false)) return s;
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  if (!IsWindow(h) || !(CtlStyle(h) & StyleBit(bar))) return nullptr;
  return ScrollStateOf(h, bar, true);
}

}  // namespace

namespace voka {
void RegisterScrollBarClass() {
  CtlRegisterClass("ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
}
}  // namespace voka

int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL redraw) {
  // The control is reached by message, so a window procedure that subclasses it sees the change
  // too; ScrollBarProc then calls the same ApplyInfo.
  if (bar == SB_CTL) return IsControl(h) ? static_cast<int>(SendMessageA(h, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si))) : 0;
  return ApplyInfo(h, bar, si, redraw);
}

BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO si) {
  if (si == nullptr) return FALSE;
  if (bar == SB_CTL) return IsControl(h) ? static_cast<BOOL>(SendMessageA(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si))) : FALSE;
  const ScrollState* s = WindowBar(h, bar);
  if (s == nullptr) return FALSE;
  FillInfo(*s, si);
  return TRUE;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return IsControl(h) ? static_cast<int>(SendMessageA(h, SBM_SETPOS, pos, redraw)) : 0;
  ScrollState* s = ScrollStateOf(h, bar, true);
  if (s == nullptr) return 0;
  int old = s->pos;
  s->pos = pos;
  Clamp(s);
  // Compared after clamping: a request beyond the end while already at the end redraws nothing.
  if (redraw && s->pos != old) ScrollRedraw(h, bar);
  return old;
}

int GetScrollPos(HWND h, int bar) {
  if (bar == SB_CTL) return IsControl(h) ? static_cast<int>(SendMessageA(h, SBM_GETPOS, 0, 0)) : 0;
  const ScrollState* s = WindowBar(h, bar);
  return s != nullptr ? s->pos : 0;
}

BOOL SetScrollRange(HWND h, int bar, int lo, int hi, BOOL redraw) {
  // The difference is taken in 64 bits so that it cannot overflow: -1 to INT_MAX spans one more
  // than INT_MAX and is refused.
  if (lo > hi || static_cast<long long>(hi) - lo > INT_MAX) return FALSE;
  if (bar == SB_CTL) {
    if (!IsControl(h)) return FALSE;
    SendMessageA(h, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(lo), hi);
    return TRUE;
  }
  SCROLLINFO si = {sizeof si, SIF_RANGE, lo, hi, 0, 0, 0};
  // ApplyInfo answers 0 both for a missing state and for position 0, so failure has to be detected
  // here.
  if (ScrollStateOf(h, bar, true) == nullptr) return FALSE;
  ApplyInfo(h, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND h, int bar, LPINT lo, LPINT hi) {
  SCROLLINFO si = {sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  BOOL ok = GetScrollInfo(h, bar, &si);
  if (lo != nullptr) *lo = ok ? si.nMin : 0;
  if (hi != nullptr) *hi = ok ? si.nMax : 0;
  // A window without that bar succeeds with 0 and 0; only an invalid handle fails.
  return ok || IsWindow(h);
}

BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return IsControl(h) ? static_cast<BOOL>(SendMessageA(h, SBM_ENABLE_ARROWS, arrows, 0)) : FALSE;
  if (bar == SB_BOTH) {
    // Two separate statements, because `||` on the calls themselves would skip the vertical bar
    // once the horizontal one changed. The result is FALSE when neither changed.
    bool a = SetArrows(h, SB_HORZ, arrows);
    bool b = SetArrows(h, SB_VERT, arrows);
    return a || b ? TRUE : FALSE;
  }
  return SetArrows(h, static_cast<int>(bar), arrows) ? TRUE : FALSE;
}
