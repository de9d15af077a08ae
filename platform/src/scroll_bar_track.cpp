// The gesture a press on a scroll bar starts, the same for the control
// and for a window's own bars: an arrow or the track sends its scroll
// code at once and again on a repeat timer while the button is held
// (the track only until the thumb reaches the pointer); the thumb follows
// the pointer with SB_THUMBTRACK and lands with SB_THUMBPOSITION; every
// gesture ends with SB_ENDSCROLL. The bar never moves itself: whoever
// hears the messages sets the new position.
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/test_agent.h"
#include "scroll_bar_parts.h"

#include <algorithm>

namespace voka {

bool QueueIsEmpty();

namespace {

constexpr UINT kFirstRepeatMs = 250;
constexpr UINT kRepeatMs = 50;

struct Gesture {
  HWND h;
  int bar;
  HWND notify;
  UINT msg;
  LPARAM lp;  // the control for SB_CTL, 0 for a window's own bar
  ScrollPart part;
  POINT at;  // the pointer, screen coordinates
};

int CodeOf(ScrollPart part) {
  switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    default: return SB_THUMBTRACK;
  }
}

// The bar as it lies now (the window may have moved or changed it).
bool GeometryNow(const Gesture& g, ScrollState** s, ScrollGeometry* geo) {
  *s = ScrollStateOf(g.h, g.bar, false);
  RECT r;
  bool vertical;
  if (*s == nullptr || !ScrollPlace(g.h, g.bar, &r, &vertical)) return false;
  *geo = ScrollGeometryOf(r, vertical, **s, ScrollBarEnabled(g.h, g.bar, **s));
  return true;
}

void Send(const Gesture& g, int code, int pos) {
  if (g.notify != 0 && IsWindow(g.notify))
    SendMessageA(g.notify, g.msg, MAKEWPARAM(code, static_cast<WORD>(pos)), g.lp);
}

// An arrow or the track repeats while the pointer is still over the part
// it pressed; the track part shrinks as the thumb comes toward the pointer.
void Repeat(const Gesture& g) {
  ScrollState* s;
  ScrollGeometry geo;
  if (!GeometryNow(g, &s, &geo)) return;
  if (ScrollPartAt(geo, g.at) == g.part && ScrollPartWorks(g.h, g.bar, *s, g.part)) Send(g, CodeOf(g.part), 0);
}

void Drag(const Gesture& g) {
  ScrollState* s;
  ScrollGeometry geo;
  if (!GeometryNow(g, &s, &geo) || geo.thumb_len <= 0) return;
  int along = (geo.vertical ? g.at.y - geo.rect.top : g.at.x - geo.rect.left) - s->drag_offset;
  int len = geo.vertical ? geo.rect.bottom - geo.rect.top : geo.rect.right - geo.rect.left;
  int room = len - 2 * geo.arrow - geo.thumb_len;
  int range = ScrollMaxPos(*s) - s->min;
  int at = std::clamp(along - geo.arrow, 0, std::max(room, 0));
  int pos = room > 0 ? s->min + static_cast<int>((static_cast<long long>(at) * range + room / 2) / room) : s->min;
  if (pos == s->track) return;
  s->track = pos;
  ScrollRedraw(g.h, g.bar);
  Send(g, SB_THUMBTRACK, pos);
}

// The pressed look follows the pointer on and off the part it pressed.
void Hover(const Gesture& g) {
  ScrollState* s;
  ScrollGeometry geo;
  if (!GeometryNow(g, &s, &geo)) return;
  bool over = ScrollPartAt(geo, g.at) == g.part;
  if (over == s->pressed_shown) return;
  s->pressed_shown = over;
  ScrollRedraw(g.h, g.bar);
}

// Headless, with the test agent or a driven clock and nothing left in
// its script, nobody can let the button go: the gesture ends as if it
// had been, instead of repeating for ever.
bool NobodyCanRelease() {
  return (VokaTestAgentIsOn() || VokaClockIsVirtual()) && VokaAgentPendingSteps() == 0 && QueueIsEmpty();
}

bool IsMouse(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

bool IsKey(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

void Run(Gesture& g, UINT_PTR timer) {
  for (;;) {
    if (GetCapture() != g.h || !IsWindow(g.h)) return;  // taken away: the gesture ends
    if (NobodyCanRelease()) return;
    MSG m;
    if (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));  // for the loops outside
      return;
    }
    if (m.message == WM_TIMER && m.hwnd == 0 && m.wParam == timer && timer != 0) {
      SetTimer(0, timer, kRepeatMs, nullptr);
      Repeat(g);
      continue;
    }
    if (IsMouse(m.message)) {
      if (m.hwnd != g.h) continue;
      if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) return;
      if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
        g.at = m.pt;
        if (m.message == WM_MOUSEMOVE) {
          POINT c = {GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
          ClientToScreen(g.h, &c);
          g.at = c;
        }
        if (g.part == ScrollPart::Thumb) Drag(g);
        else Hover(g);
      }
      continue;
    }
    if (IsKey(m.message)) continue;  // the keyboard waits for the gesture
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

}  // namespace

void ScrollTrackPress(HWND h, int bar, POINT p) {
  ScrollState* s = ScrollStateOf(h, bar, true);
  RECT r;
  bool vertical;
  if (s == nullptr || s->tracking || !ScrollPlace(h, bar, &r, &vertical)) return;
  ScrollGeometry geo = ScrollGeometryOf(r, vertical, *s, ScrollBarEnabled(h, bar, *s));
  ScrollPart part = ScrollPartAt(geo, p);
  if (!ScrollPartWorks(h, bar, *s, part)) return;
  // A window that already holds the pointer (a dropped list) keeps it.
  bool held = GetCapture() == h;
  Gesture g{h, bar, bar == SB_CTL ? GetParent(h) : h, static_cast<UINT>(vertical ? WM_VSCROLL : WM_HSCROLL),
            bar == SB_CTL ? static_cast<LPARAM>(h) : 0, part, p};
  SetCapture(h);  // the window that held the pointer hears of it and may act
  if ((s = ScrollStateOf(h, bar, false)) == nullptr || GetCapture() != h) return;
  s->tracking = true;
  s->pressed = part;
  s->pressed_shown = true;
  s->track = s->pos;
  RECT th = ScrollPartRect(geo, ScrollPart::Thumb);
  s->drag_offset = vertical ? p.y - th.top : p.x - th.left;
  ScrollRedraw(h, bar);
  UINT_PTR timer = 0;
  if (part != ScrollPart::Thumb) {
    Send(g, CodeOf(part), 0);
    timer = SetTimer(0, 0, kFirstRepeatMs, nullptr);
  }
  Run(g, timer);
  if (timer != 0) KillTimer(0, timer);
  if (!held && GetCapture() == h) ReleaseCapture();
  // The track position stays readable (SIF_TRACKPOS) while the thumb
  // lands.
  if (part == ScrollPart::Thumb) {
    s = ScrollStateOf(h, bar, false);
    Send(g, SB_THUMBPOSITION, s != nullptr ? s->track : 0);
  }
  if ((s = ScrollStateOf(h, bar, false)) != nullptr) {
    s->tracking = false;
    s->pressed = ScrollPart::None;
    s->pressed_shown = false;
    ScrollRedraw(h, bar);
  }
  Send(g, SB_ENDSCROLL, 0);
}

bool ScrollPressOwnBar(HWND h, POINT client) {
  POINT p = client;
  ClientToScreen(h, &p);
  for (int bar : {SB_VERT, SB_HORZ}) {
    RECT r;
    bool vertical;
    if (!ScrollPlace(h, bar, &r, &vertical) || !PtInRect(&r, p)) continue;
    ScrollTrackPress(h, bar, p);
    return true;
  }
  return false;
}

}  // namespace voka
