// Scroll bars: the "ScrollBar" control and the scroll bars of windows
// (WS_HSCROLL/WS_VSCROLL), with the documented range, page and position
// rules.
#include "control_internal.h"

#include <algorithm>
#include <climits>
#include <map>
#include <strings.h>

using namespace voka;

namespace {

struct ScrollState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int track = 0;
  UINT arrows = ESB_ENABLE_BOTH;
  bool tracking = false;
  int drag_code = -1;
};

// A window's own bars (SB_HORZ, SB_VERT) by window; controls keep theirs
// here too under SB_CTL. Entries of windows that died are dropped as they
// are met.
std::map<std::pair<HWND, int>, ScrollState>& Bars() {
  static std::map<std::pair<HWND, int>, ScrollState> b;
  return b;
}

bool IsControl(HWND h) {
  char cls[16];
  return GetClassNameA(h, cls, sizeof cls) > 0 && strcasecmp(cls, "ScrollBar") == 0;
}

ScrollState* Find(HWND h, int bar, bool make) {
  if (!IsWindow(h)) {
    for (auto it = Bars().begin(); it != Bars().end();) it = it->first.first == h ? Bars().erase(it) : ++it;
    return nullptr;
  }
  if (bar == SB_CTL && !IsControl(h)) return nullptr;
  if (bar != SB_CTL && bar != SB_HORZ && bar != SB_VERT) return nullptr;
  auto key = std::make_pair(h, bar);
  auto it = Bars().find(key);
  if (it != Bars().end()) return &it->second;
  if (!make) return nullptr;
  return &Bars()[key];
}

int MaxPos(const ScrollState& s) {
  long long m = static_cast<long long>(s.max) - std::max<long long>(static_cast<long long>(s.page) - 1, 0);
  return static_cast<int>(std::max<long long>(s.min, m));
}

void Clamp(ScrollState* s) { s->pos = std::clamp(s->pos, s->min, MaxPos(*s)); }

void Redraw(HWND h, int bar) {
  if (bar == SB_CTL) {
    InvalidateRect(h, nullptr, TRUE);
  } else {
    SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

// A window's bar shows while its range is not empty.
void ShowForRange(HWND h, int bar, const ScrollState& s, bool keep) {
  if (bar == SB_CTL) return;
  bool want = keep || s.max > s.min;
  DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
  if (((CtlStyle(h) & bit) != 0) != want) ShowScrollBar(h, bar, want);
}

int ApplyInfo(HWND h, int bar, const SCROLLINFO* si, BOOL redraw) {
  ScrollState* s = Find(h, bar, true);
  if (s == nullptr || si == nullptr) return 0;
  if (si->fMask & SIF_RANGE) {
    if (si->nMin <= si->nMax) {
      s->min = si->nMin;
      s->max = si->nMax;
    }
  }
  if (si->fMask & SIF_PAGE) {
    long long span = static_cast<long long>(s->max) - s->min + 1;
    s->page = static_cast<UINT>(std::min<long long>(si->nPage, span));
  }
  if (si->fMask & SIF_POS) s->pos = si->nPos;
  Clamp(s);
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) ShowForRange(h, bar, *s, (si->fMask & SIF_DISABLENOSCROLL) != 0);
  if (redraw) Redraw(h, bar);
  return s->pos;
}

// ---------------------------------------------------------- the control

bool Vertical(HWND h) { return (CtlStyle(h) & SBS_VERT) != 0; }

// Parts of the bar along its length: arrow, track, thumb.
struct Layout {
  int len, arrow, thumb_at, thumb_len;
};

Layout LayoutOf(HWND h, const ScrollState& s) {
  RECT rc;
  GetClientRect(h, &rc);
  Layout l{};
  l.len = Vertical(h) ? rc.bottom : rc.right;
  int cross = Vertical(h) ? rc.right : rc.bottom;
  l.arrow = std::min(cross, l.len / 2);
  int track = l.len - 2 * l.arrow;
  long long span = static_cast<long long>(s.max) - s.min + 1;
  l.thumb_len = s.page > 0 && span > 0 ? static_cast<int>(track * static_cast<long long>(s.page) / span) : l.arrow;
  l.thumb_len = std::clamp(l.thumb_len, std::min(8, track), std::max(0, track));
  int room = track - l.thumb_len;
  int range = MaxPos(s) - s.min;
  l.thumb_at = l.arrow + (range > 0 ? static_cast<int>(static_cast<long long>(room) * (s.pos - s.min) / range) : 0);
  return l;
}

void Send(HWND h, int code, int pos) {
  HWND parent = GetParent(h);
  if (parent == 0) return;
  SendMessageA(parent, Vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
               static_cast<LPARAM>(h));
}

void Paint(HWND h, HDC dc) {
  ScrollState* s = Find(h, SB_CTL, true);
  RECT rc;
  GetClientRect(h, &rc);
  HBRUSH bg = CtlColorBrush(h, dc, WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR);
  FillRect(dc, &rc, bg);
  if (s == nullptr) return;
  Layout l = LayoutOf(h, *s);
  auto box = [&](int at, int len) {
    return Vertical(h) ? RECT{0, at, rc.right, at + len} : RECT{at, 0, at + len, rc.bottom};
  };
  RECT a1 = box(0, l.arrow), a2 = box(l.len - l.arrow, l.arrow), th = box(l.thumb_at, l.thumb_len);
  bool first = true;
  for (RECT r : {a1, a2}) {
    CtlFill(dc, r, GetSysColor(COLOR_BTNFACE));
    CtlEdge(dc, r, true);
    // The arrow: a small triangle pointing away from the track.
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    COLORREF c = GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int k = 0; k < 4; ++k) {
      int d = first ? k - 2 : 1 - k;
      if (Vertical(h)) CtlFill(dc, {cx - k, cy + d, cx + k + 1, cy + d + 1}, c);
      else CtlFill(dc, {cx + d, cy - k, cx + d + 1, cy + k + 1}, c);
    }
    first = false;
  }
  if (s->max > s->min && IsWindowEnabled(h)) {
    CtlFill(dc, th, GetSysColor(COLOR_BTNFACE));
    CtlEdge(dc, th, true);
  }
}

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      Find(h, SB_CTL, true);
      return 0;
    case SBM_SETPOS: {
      ScrollState* s = Find(h, SB_CTL, true);
      int old = s->pos;
      s->pos = static_cast<int>(wp);
      Clamp(s);
      if (lp) Redraw(h, SB_CTL);
      return old;
    }
    case SBM_GETPOS:
      return Find(h, SB_CTL, true)->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      ScrollState* s = Find(h, SB_CTL, true);
      int old = s->pos;
      int a = static_cast<int>(wp), b = static_cast<int>(lp);
      s->min = std::min(a, b);
      s->max = std::max(a, b);
      Clamp(s);
      if (msg == SBM_SETRANGEREDRAW) Redraw(h, SB_CTL);
      return old;
    }
    case SBM_GETRANGE: {
      ScrollState* s = Find(h, SB_CTL, true);
      if (wp != 0) *reinterpret_cast<int*>(wp) = s->min;
      if (lp != 0) *reinterpret_cast<int*>(lp) = s->max;
      return 0;
    }
    case SBM_ENABLE_ARROWS:
      Find(h, SB_CTL, true)->arrows = static_cast<UINT>(wp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case SBM_SETSCROLLINFO:
      return ApplyInfo(h, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lp), static_cast<BOOL>(wp));
    case SBM_GETSCROLLINFO: {
      SCROLLINFO* si = reinterpret_cast<SCROLLINFO*>(lp);
      ScrollState* s = Find(h, SB_CTL, true);
      if (si == nullptr) return FALSE;
      if (si->fMask & SIF_RANGE) {
        si->nMin = s->min;
        si->nMax = s->max;
      }
      if (si->fMask & SIF_PAGE) si->nPage = s->page;
      if (si->fMask & SIF_POS) si->nPos = s->pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->tracking ? s->track : s->pos;
      return TRUE;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
      ScrollState* s = Find(h, SB_CTL, true);
      if (s->max <= s->min) return 0;
      Layout l = LayoutOf(h, *s);
      int at = Vertical(h) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp);
      int code;
      if (at < l.arrow) code = SB_LINEUP;
      else if (at >= l.len - l.arrow) code = SB_LINEDOWN;
      else if (at < l.thumb_at) code = SB_PAGEUP;
      else if (at >= l.thumb_at + l.thumb_len) code = SB_PAGEDOWN;
      else code = SB_THUMBTRACK;
      if ((code == SB_LINEUP && (s->arrows & ESB_DISABLE_LEFT)) ||
          (code == SB_LINEDOWN && (s->arrows & ESB_DISABLE_RIGHT)))
        return 0;
      SetCapture(h);
      s->tracking = true;
      s->drag_code = code;
      s->track = s->pos;
      if (code != SB_THUMBTRACK) Send(h, code, 0);
      return 0;
    }
    case WM_MOUSEMOVE: {
      ScrollState* s = Find(h, SB_CTL, true);
      if (!s->tracking || s->drag_code != SB_THUMBTRACK) return 0;
      Layout l = LayoutOf(h, *s);
      int at = (Vertical(h) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp)) - l.arrow - l.thumb_len / 2;
      int room = l.len - 2 * l.arrow - l.thumb_len;
      int range = MaxPos(*s) - s->min;
      int pos = room > 0 ? s->min + static_cast<int>(static_cast<long long>(std::clamp(at, 0, room)) * range / room) : s->min;
      if (pos != s->track) {
        s->track = pos;
        Send(h, SB_THUMBTRACK, pos);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      ScrollState* s = Find(h, SB_CTL, true);
      if (!s->tracking) return 0;
      s->tracking = false;
      if (GetCapture() == h) ReleaseCapture();
      if (s->drag_code == SB_THUMBTRACK) Send(h, SB_THUMBPOSITION, s->track);
      Send(h, SB_ENDSCROLL, 0);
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
      Send(h, code, 0);
      Send(h, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return CtlPaintMessage(h, Paint);
    case WM_NCDESTROY:
      Bars().erase(std::make_pair(h, SB_CTL));
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

namespace voka {
void RegisterScrollBarClass() {
  CtlRegisterClass("ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
}
}  // namespace voka

int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL redraw) {
  if (bar == SB_CTL) return IsControl(h) ? static_cast<int>(SendMessageA(h, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si))) : 0;
  return ApplyInfo(h, bar, si, redraw);
}

BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO si) {
  if (si == nullptr) return FALSE;
  if (bar == SB_CTL) return IsControl(h) ? static_cast<BOOL>(SendMessageA(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si))) : FALSE;
  ScrollState* s = Find(h, bar, false);
  if (s == nullptr) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = s->min;
    si->nMax = s->max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s->page;
  if (si->fMask & SIF_POS) si->nPos = s->pos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->pos;
  return TRUE;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return IsControl(h) ? static_cast<int>(SendMessageA(h, SBM_SETPOS, pos, redraw)) : 0;
  ScrollState* s = Find(h, bar, true);
  if (s == nullptr) return 0;
  int old = s->pos;
  s->pos = pos;
  Clamp(s);
  if (redraw) Redraw(h, bar);
  return old;
}

int GetScrollPos(HWND h, int bar) {
  if (bar == SB_CTL) return IsControl(h) ? static_cast<int>(SendMessageA(h, SBM_GETPOS, 0, 0)) : 0;
  ScrollState* s = Find(h, bar, false);
  return s != nullptr ? s->pos : 0;
}

BOOL SetScrollRange(HWND h, int bar, int lo, int hi, BOOL redraw) {
  if (lo > hi || static_cast<long long>(hi) - lo > INT_MAX) return FALSE;
  if (bar == SB_CTL) {
    if (!IsControl(h)) return FALSE;
    SendMessageA(h, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(lo), hi);
    return TRUE;
  }
  SCROLLINFO si = {sizeof si, SIF_RANGE, lo, hi, 0, 0, 0};
  if (Find(h, bar, true) == nullptr) return FALSE;
  ApplyInfo(h, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND h, int bar, LPINT lo, LPINT hi) {
  SCROLLINFO si = {sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  BOOL ok = GetScrollInfo(h, bar, &si);
  if (lo != nullptr) *lo = ok ? si.nMin : 0;
  if (hi != nullptr) *hi = ok ? si.nMax : 0;
  return ok || IsWindow(h);
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
  if (!IsWindow(h)) return FALSE;
  if (bar == SB_CTL) return ShowWindow(h, show ? SW_SHOW : SW_HIDE), TRUE;
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : 0;
  DWORD s = CtlStyle(h);
  DWORD ns = show ? (s | bits) : (s & ~bits);
  if (ns != s) {
    SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(ns));
    SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return IsControl(h) ? static_cast<BOOL>(SendMessageA(h, SBM_ENABLE_ARROWS, arrows, 0)) : FALSE;
  ScrollState* s = Find(h, static_cast<int>(bar), true);
  if (s == nullptr) return FALSE;
  s->arrows = arrows;
  return TRUE;
}
