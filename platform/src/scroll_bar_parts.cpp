// The state, the geometry and the drawing of scroll bars: one set of rules
// for the "ScrollBar" control and the bars in windows' frames.
#include "scroll_bar_parts.h"

#include "control_internal.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <strings.h>

namespace voka {
namespace {

// The smallest thumb; a track shorter than this shows none.
constexpr int kMinThumb = 8;

// Keyed by window and bar code, so one window can hold separate states for SB_HORZ, SB_VERT and
// SB_CTL.
std::map<std::pair<HWND, int>, ScrollState>& Bars() {
  // Never destroyed: the pictures taken at exit still draw the bars, after
  // the static objects made later than their hook are gone.
  static auto* b = new std::map<std::pair<HWND, int>, ScrollState>();
  return *b;
}

// A class name too long for the buffer is cut to fifteen characters, which still cannot equal the
// nine of "ScrollBar".
bool IsScrollBarControl(HWND h) {
  char cls[16];
  return GetClassNameA(h, cls, sizeof cls) > 0 && strcasecmp(cls, "ScrollBar") == 0;
}

int Length(const ScrollGeometry& g) {
  return g.vertical ? g.rect.bottom - g.rect.top : g.rect.right - g.rect.left;
}

// Turns offsets along the bar into a rectangle covering its full thickness. An empty or reversed
// span becomes the zero rectangle, which contains no point, so hit tests on a missing part fail by
// themselves.
RECT Span(const ScrollGeometry& g, int from, int to) {
  if (to <= from) return RECT{0, 0, 0, 0};
  const RECT& r = g.rect;
  return g.vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
}

// A small triangle of four rows pointing away from the track; a greyed
// one is drawn embossed.
void Arrow(HDC dc, const RECT& r, bool vertical, bool toward_start, bool grey, int shift) {
  int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
  auto draw = [&](int off, COLORREF c) {
    for (int k = 0; k < 4; ++k) {
      // Row k is 2k + 1 pixels wide with the tip at k = 0. The tip sits at -2 and the base at 1
      // when pointing to the start, and the reverse otherwise, so both directions fill the same
      // four rows.
      int d = toward_start ? k - 2 : 1 - k;
      if (vertical) CtlFill(dc, {cx - k + off, cy + d + off, cx + k + 1 + off, cy + d + 1 + off}, c);
      else CtlFill(dc, {cx + d + off, cy - k + off, cx + d + 1 + off, cy + k + 1 + off}, c);
    }
  };
  if (grey) {
    // The highlight copy, one pixel down and right, must come first: the grey copy then covers it
    // wherever the two overlap.
    draw(1, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(0, GetSysColor(COLOR_GRAYTEXT));
  } else {
    draw(0, GetSysColor(COLOR_BTNTEXT));
  }
}

// Where the scroll-bar colour is the button face's own, the track is a
// fine check of the face and the highlight, so the thumb stands out on it.
// 0 when the given brush is to be used as it is.
HBRUSH CheckedTrack(HBRUSH given) {
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (given != GetSysColorBrush(COLOR_SCROLLBAR) || GetSysColor(COLOR_SCROLLBAR) != face) return 0;
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  uint8_t bits[8 * 8 * 4];
  // The tile's side is even, so the check runs on unbroken from one tile to the next.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      COLORREF c = (x + y) % 2 == 0 ? light : face;
      uint8_t* p = bits + (y * 8 + x) * 4;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
      p[3] = 0;
    }
  }
  HBITMAP bm = CreateBitmap(8, 8, 1, 32, bits);
  HBRUSH b = bm != 0 ? CreatePatternBrush(bm) : 0;
  // The bitmap is released whether or not the brush was made; the caller has only the brush to
  // delete.
  if (bm != 0) DeleteObject(bm);
  return b;
}

}  // namespace

// The pointer stays good while other bars are added, because a std::map does not move its
// elements, but it dangles once ScrollForgetWindow has erased the entry.
ScrollState* ScrollStateOf(HWND h, int bar, bool make) {
  if (!IsWindow(h)) return nullptr;
  if (bar == SB_CTL && !IsScrollBarControl(h)) return nullptr;
  if (bar != SB_CTL && bar != SB_HORZ && bar != SB_VERT) return nullptr;
  auto key = std::make_pair(h, bar);
  auto it = Bars().find(key);
  if (it != Bars().end()) return &it->second;
  if (!make) return nullptr;
  ScrollState& made = Bars()[key];
  if (bar != SB_CTL) made.max = 100;  // the documented range of a window's own bar
  return &made;
}

// Erasing a key that is absent does nothing, so this also suits windows that never had a bar.
void ScrollForgetWindow(HWND h) {
  for (int bar : {SB_HORZ, SB_VERT, SB_CTL}) Bars().erase(std::make_pair(h, bar));
}

int ScrollMaxPos(const ScrollState& s) {
  // With min 0, max 99 and page 10 the last position is 99 - 9 = 90; pages 0 and 1 both leave it
  // at max. The sum is done in 64 bits because page is unsigned and may exceed max.
  long long m = static_cast<long long>(s.max) - std::max<long long>(static_cast<long long>(s.page) - 1, 0);
  return static_cast<int>(std::max<long long>(s.min, m));
}

bool ScrollHasRoom(const ScrollState& s) { return ScrollMaxPos(s) > s.min; }

bool ScrollPlace(HWND h, int bar, RECT* screen, bool* vertical) {
  RECT c;
  if (!GetClientRect(h, &c)) return false;
  POINT o = {0, 0};
  ClientToScreen(h, &o);
  OffsetRect(&c, o.x, o.y);
  DWORD style = CtlStyle(h);
  switch (bar) {
    case SB_CTL:
      *vertical = (style & SBS_VERT) != 0;
      *screen = c;
      return true;
    case SB_VERT:
      // A window's own bars lie just outside its client area. Each one ends at the client edge,
      // which leaves the corner between them free.
      if (!(style & WS_VSCROLL)) return false;
      *vertical = true;
      *screen = {c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
      return true;
    case SB_HORZ:
      if (!(style & WS_HSCROLL)) return false;
      *vertical = false;
      *screen = {c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
      return true;
    default:
      return false;
  }
}

ScrollGeometry ScrollGeometryOf(const RECT& rect, bool vertical, const ScrollState& s, bool enabled) {
  ScrollGeometry g{rect, vertical, 0, 0, 0};
  int len = Length(g);
  int cross = vertical ? rect.right - rect.left : rect.bottom - rect.top;
  // Arrows are square until the bar gets too short, then they share its length: a bar 16 thick and
  // 20 long gets two of 10 and no track.
  g.arrow = std::max(0, std::min(cross, len / 2));
  int track = len - 2 * g.arrow;
  // Passing this test guarantees max > min, so span and range below are not zero, and a track of
  // at least kMinThumb, which std::clamp needs for its bounds to be in order.
  if (!enabled || !ScrollHasRoom(s) || track < kMinThumb) {
    g.thumb_at = g.arrow;
    return g;
  }
  long long span = static_cast<long long>(s.max) - s.min + 1;
  // A bar 16 thick and 132 long has a track of 100. With range 0 to 99 and page 10 the thumb is
  // 100 * 10 / 100 = 10 long, and position 45 puts it at 16 + 90 * 45 / 90 = 61. Without a page
  // the thumb is as long as an arrow.
  int thumb = s.page > 0 ? static_cast<int>(track * static_cast<long long>(s.page) / span) : g.arrow;
  g.thumb_len = std::clamp(thumb, kMinThumb, track);
  int room = track - g.thumb_len;
  int range = ScrollMaxPos(s) - s.min;
  // During a drag the thumb follows track, while pos keeps its value.
  int shown = s.tracking && s.pressed == ScrollPart::Thumb ? s.track : s.pos;
  g.thumb_at = g.arrow + static_cast<int>(static_cast<long long>(room) * (shown - s.min) / range);
  return g;
}

RECT ScrollPartRect(const ScrollGeometry& g, ScrollPart part) {
  int len = Length(g);
  // Without a thumb the two page parts meet at the middle of the bar.
  int mid = g.thumb_len > 0 ? g.thumb_at : len / 2;
  int mid_end = g.thumb_len > 0 ? g.thumb_at + g.thumb_len : len / 2;
  switch (part) {
    case ScrollPart::LineUp: return Span(g, 0, g.arrow);
    case ScrollPart::LineDown: return Span(g, len - g.arrow, len);
    case ScrollPart::PageUp: return Span(g, g.arrow, mid);
    case ScrollPart::PageDown: return Span(g, mid_end, len - g.arrow);
    case ScrollPart::Thumb: return Span(g, g.thumb_at, g.thumb_at + g.thumb_len);
    default: return RECT{0, 0, 0, 0};
  }
}

// Goes by geometry alone; whether the part found reacts to a press is for ScrollPartWorks to say.
ScrollPart ScrollPartAt(const ScrollGeometry& g, POINT p) {
  if (!PtInRect(&g.rect, p)) return ScrollPart::None;
  for (ScrollPart part : {ScrollPart::LineUp, ScrollPart::LineDown, ScrollPart::Thumb, ScrollPart::PageUp,
                          ScrollPart::PageDown}) {
    RECT r = ScrollPartRect(g, part);
    if (PtInRect(&r, p)) return part;
  }
  return ScrollPart::None;
}

bool ScrollBarEnabled(HWND h, int bar, const ScrollState& s) {
  // One disabled arrow leaves the bar enabled; it takes both bits to turn it off.
  if ((s.arrows & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH) return false;
  return bar != SB_CTL || IsWindowEnabled(h);
}

bool ScrollPartWorks(HWND h, int bar, const ScrollState& s, ScrollPart part) {
  if (part == ScrollPart::None || !ScrollHasRoom(s) || !ScrollBarEnabled(h, bar, s)) return false;
  if (part == ScrollPart::LineUp && (s.arrows & ESB_DISABLE_UP)) return false;
  if (part == ScrollPart::LineDown && (s.arrows & ESB_DISABLE_DOWN)) return false;
  return true;
}

void ScrollDraw(HDC dc, const ScrollGeometry& g, const ScrollState& s, bool enabled, HBRUSH background) {
  HBRUSH checked = CheckedTrack(background);
  FillRect(dc, &g.rect, checked != 0 ? checked : background);
  if (checked != 0) DeleteObject(checked);
  bool room = ScrollHasRoom(s);
  // The pressed look needs the pointer still over the part, so it goes away when the pointer
  // slides off during a hold.
  auto held = [&](ScrollPart part) { return s.tracking && s.pressed == part && s.pressed_shown; };
  for (ScrollPart part : {ScrollPart::LineUp, ScrollPart::LineDown}) {
    RECT r = ScrollPartRect(g, part);
    CtlFill(dc, r, GetSysColor(COLOR_BTNFACE));
    if (held(part)) CtlFrame(dc, r, GetSysColor(COLOR_BTNSHADOW));
    else CtlEdge(dc, r, true);
    UINT off_bit = part == ScrollPart::LineUp ? ESB_DISABLE_UP : ESB_DISABLE_DOWN;
    bool grey = !enabled || !room || (s.arrows & off_bit);
    Arrow(dc, r, g.vertical, part == ScrollPart::LineUp, grey, held(part) ? 1 : 0);
  }
  // The held page part is shaded only when there is a thumb.
  if (g.thumb_len <= 0) return;
  for (ScrollPart part : {ScrollPart::PageUp, ScrollPart::PageDown})
    if (held(part)) CtlFill(dc, ScrollPartRect(g, part), GetSysColor(COLOR_3DDKSHADOW));
  RECT th = ScrollPartRect(g, ScrollPart::Thumb);
  CtlFill(dc, th, GetSysColor(COLOR_BTNFACE));
  CtlEdge(dc, th, true);
}

int ScrollCodeTarget(HWND h, int bar, int code, int pos, int line, int page, int first, int last) {
  switch (code) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // Asks the bar itself, since a scroll message carries just sixteen bits of the thumb
      // position.
      SCROLLINFO si = {sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      return GetScrollInfo(h, bar, &si) ? si.nTrackPos : pos;
    }
    case SB_TOP: return first;
    case SB_BOTTOM: return last;
    default: return pos;
  }
}

void ScrollShowRows(HWND h, int bar, int count, int page, int pos, bool keep, SCROLLINFO* last) {
  // Fifty rows with ten shown give nMax 49 and page 10, so the last position is 40. No rows still
  // make a valid range of 0 to 0.
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1),
                   static_cast<UINT>(std::max(1, page)), pos, 0};
  if (keep) si.fMask |= SIF_DISABLENOSCROLL;
  if (last != nullptr) {
    // Compares with what was last sent from here, not with the bar, so a change made elsewhere
    // goes unnoticed. A zeroed *last cannot match, as its cbSize differs.
    if (last->cbSize == si.cbSize && last->fMask == si.fMask && last->nMax == si.nMax && last->nPage == si.nPage &&
        last->nPos == si.nPos)
      return;
    *last = si;
  }
  // *last is already updated here, so a nested call with equal values during this one returns
  // early.
  SetScrollInfo(h, bar, &si, TRUE);
}

}  // namespace voka
