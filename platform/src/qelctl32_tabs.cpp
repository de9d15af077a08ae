// "HTabs": a row of tabs over a page area. The tab labels come from the
// window text, separated by '|' ("General|Atoms|Bonds").
//
// The control keeps a record of 32-bit words in its window word 0 (a
// pointer-sized slot): 0 the tab count, 1 the selected tab, 2 the text
// colour, 3 and 5 the face colours, 4 flags. A click on another tab first
// reports code 3 (about to change) with bit 0x1000 of the flags cleared;
// the change goes ahead only when the dialog set that bit while it handled
// the report. Then the tab is selected and code 2 (changed) is reported.
// Selecting a tab with request 1036 reports nothing. Request 1051 copies
// the label of tab wparam into the buffer at lparam (256 bytes at most,
// NUL included) and answers its length; an unknown tab gives "" and 0.
#include "control_internal.h"
#include "qelctl32_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace voka;

namespace {

constexpr int kRowHeight = 20;

struct TabsState {
  int32_t record[8] = {};
  std::vector<std::string> labels;
  std::vector<bool> enabled;
  HFONT font = 0;
  bool focus = false;
  int first = 0;  // the first tab shown while the row scrolls
  WPARAM pass_wp = 0;
  LPARAM pass_lp = 0;
};

ControlStates<TabsState>& States() {
  static ControlStates<TabsState> s;
  return s;
}

int Count(const TabsState* s) { return static_cast<int>(s->labels.size()); }

void SetLabels(TabsState* s, const char* text) {
  s->labels.clear();
  std::string t = text != nullptr ? text : "";
  size_t p = 0;
  while (!t.empty() && p <= t.size()) {
    size_t q = t.find('|', p);
    s->labels.push_back(t.substr(p, q == std::string::npos ? std::string::npos : q - p));
    if (q == std::string::npos) break;
    p = q + 1;
  }
  s->enabled.assign(s->labels.size(), true);
  s->record[0] = Count(s);
  s->record[1] = Count(s) > 0 ? std::clamp(s->record[1], 0, Count(s) - 1) : -1;
}

// The label as drawn: "&&" shows one '&', a single '&' only underlines.
std::string ShownLabel(const std::string& label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    out += label[i];
  }
  return out;
}

// Where the tabs lie. When the labels with their usual margin are wider
// than the control, the margins shrink; when they still do not fit, the
// row scrolls: two arrow buttons at its right end move it by one tab, and
// tabs before the first shown get an empty rectangle.
struct Layout {
  std::vector<RECT> headers;  // one per tab, empty when not shown
  bool arrows = false;
  RECT left_arrow{}, right_arrow{};
  int max_first = 0;
};

constexpr int kArrowWidth = 16;

Layout Lay(HWND h, TabsState* s) {
  constexpr int kMargin = 16, kLeastMargin = 6;
  Layout out;
  std::vector<int> widths;
  int text_total = 0;
  for (const std::string& l : s->labels) {
    widths.push_back(CtlTextWidth(h, ShownLabel(l)));
    text_total += widths.back();
  }
  int n = static_cast<int>(widths.size());
  RECT rc;
  GetClientRect(h, &rc);
  int room = rc.right - 4;
  int margin = kMargin;
  if (n > 0 && room > 0 && text_total + n * margin > room)
    margin = std::max(kLeastMargin, (room - text_total) / n);
  for (int& w : widths) w += margin;
  int total = text_total + n * margin;
  int limit = 2 + room;  // tabs end here
  if (room > 2 * kArrowWidth && total > room) {
    out.arrows = true;
    limit = rc.right - 2 - 2 * kArrowWidth;
    out.left_arrow = {limit, 2, limit + kArrowWidth, kRowHeight - 2};
    out.right_arrow = {limit + kArrowWidth, 2, limit + 2 * kArrowWidth, kRowHeight - 2};
    // The row goes no further than needed to show the last tab whole.
    int tail = 0;
    out.max_first = n - 1;
    while (out.max_first > 0 && tail + widths[static_cast<size_t>(out.max_first)] +
                                            widths[static_cast<size_t>(out.max_first - 1)] <=
                                        limit - 2) {
      tail += widths[static_cast<size_t>(out.max_first)];
      --out.max_first;
    }
  }
  s->first = out.arrows ? std::clamp(s->first, 0, out.max_first) : 0;
  int x = 2;
  for (int i = 0; i < n; ++i) {
    if (i < s->first || x >= limit) {
      out.headers.push_back({0, 0, 0, 0});
      continue;
    }
    int right = std::min(x + widths[static_cast<size_t>(i)], limit);
    out.headers.push_back({x, 2, right, kRowHeight});
    x = right;
  }
  return out;
}

// Scrolls the row so that tab i is shown whole (when it can be).
void ShowTab(HWND h, TabsState* s, int i) {
  if (i < 0 || i >= Count(s)) return;
  if (i < s->first) {
    s->first = i;
    return;
  }
  for (;;) {
    Layout l = Lay(h, s);
    if (!l.arrows || s->first >= i || s->first >= l.max_first) return;
    const RECT& r = l.headers[static_cast<size_t>(i)];
    if (r.right > r.left && r.right < l.left_arrow.left) return;
    if (r.right > r.left && i + 1 < Count(s) &&
        l.headers[static_cast<size_t>(i + 1)].right > l.headers[static_cast<size_t>(i + 1)].left)
      return;
    ++s->first;
  }
}

void DrawArrow(HDC dc, const RECT& r, bool left, bool enabled) {
  CtlFill(dc, r, GetSysColor(COLOR_BTNFACE));
  CtlEdge(dc, r, true);
  COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int k = 0; k < 4; ++k) {
    int x = left ? cx - 2 + k : cx + 1 - k;
    CtlFill(dc, {x, cy - k, x + 1, cy + k + 1}, c);
  }
}

void Report(HWND h, WORD code) {
  HWND parent = GetParent(h);
  if (parent != 0)
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(CtlId(h), code), static_cast<LPARAM>(h));
}

void UserSelect(HWND h, TabsState* s, int i) {
  if (i < 0 || i >= Count(s) || i == s->record[1] || !s->enabled[static_cast<size_t>(i)]) return;
  s->record[4] &= ~kTabChangeAllowed;
  Report(h, kTabChanging);
  s = States().Get(h);
  if (s == nullptr || !(s->record[4] & kTabChangeAllowed)) return;
  s->record[1] = i;
  ShowTab(h, s, i);
  InvalidateRect(h, nullptr, TRUE);
  Report(h, kTabChanged);
}

void Paint(HWND h, HDC dc, TabsState* s) {
  RECT rc;
  GetClientRect(h, &rc);
  CtlFill(dc, rc, static_cast<COLORREF>(s->record[3]));
  RECT page = {0, kRowHeight, rc.right, rc.bottom};
  CtlEdge(dc, page, true);
  Layout layout = Lay(h, s);
  const std::vector<RECT>& hs = layout.headers;
  for (size_t i = 0; i < hs.size(); ++i) {
    RECT r = hs[i];
    if (r.right <= r.left) continue;
    bool sel = static_cast<int>(i) == s->record[1];
    if (sel) InflateRect(&r, 2, 2);
    r.bottom = kRowHeight + (sel ? 1 : 0);
    CtlFill(dc, r, static_cast<COLORREF>(s->record[sel ? 3 : 5]));
    CtlFill(dc, {r.left, r.top, r.right, r.top + 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
    CtlFill(dc, {r.left, r.top, r.left + 1, r.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
    CtlFill(dc, {r.right - 1, r.top, r.right, r.bottom}, GetSysColor(COLOR_3DDKSHADOW));
    COLORREF tc = s->enabled[i] ? static_cast<COLORREF>(s->record[2]) : GetSysColor(COLOR_GRAYTEXT);
    CtlText(h, dc, s->labels[i], r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, tc);
    if (sel && s->focus) {
      RECT f = r;
      InflateRect(&f, -3, -3);
      DrawFocusRect(dc, &f);
    }
  }
  if (layout.arrows) {
    DrawArrow(dc, layout.left_arrow, true, s->first > 0);
    DrawArrow(dc, layout.right_arrow, false, s->first < layout.max_first);
  }
}

LRESULT CALLBACK TabsProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  TabsState* s = States().Get(h);
  if (s == nullptr && msg != WM_NCDESTROY) {
    s = States().Make(h);
    s->record[2] = static_cast<int32_t>(GetSysColor(COLOR_BTNTEXT));
    s->record[3] = static_cast<int32_t>(GetSysColor(COLOR_BTNFACE));
    s->record[5] = static_cast<int32_t>(GetSysColor(COLOR_BTNFACE));
    SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(s->record));
  }
  switch (msg) {
    case WM_CREATE: {
      const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
      SetLabels(s, cs != nullptr ? cs->lpszName : nullptr);
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      SetLabels(s, reinterpret_cast<const char*>(lp));
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case kTabGetCur:
      return s->record[1];
    case kTabSetCur: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(s)) return -1;
      int old = s->record[1];
      s->record[1] = i;
      ShowTab(h, s, i);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case kTabGetCount:
      return Count(s);
    case kTabGetLabel: {
      if (lp == 0) return 0;
      char* out = reinterpret_cast<char*>(lp);
      out[0] = '\0';
      if (wp >= static_cast<WPARAM>(Count(s))) return 0;
      const std::string& label = s->labels[wp];
      size_t n = std::min<size_t>(label.size(), kTabLabelCapacity - 1);
      memcpy(out, label.data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case kTabPass1:
      s->pass_wp = wp;
      s->pass_lp = lp;
      return 0;
    case kTabEnable: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(s)) return 0;
      s->enabled[static_cast<size_t>(i)] = lp != 0;
      InvalidateRect(h, nullptr, TRUE);
      return 1;
    }
    case kTabFaceColor:
      s->record[3] = static_cast<int32_t>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return 1;
    case kTabTextColor:
      s->record[2] = static_cast<int32_t>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return 1;
    case kTabFaceColor2:
      s->record[5] = static_cast<int32_t>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return 1;
    case kTabDisplayRect: {
      if (lp == 0) return 0;
      RECT rc;
      GetClientRect(h, &rc);
      *reinterpret_cast<RECT*>(lp) = {4, kRowHeight + 4, std::max<LONG>(4, rc.right - 4), std::max<LONG>(kRowHeight + 4, rc.bottom - 4)};
      return 1;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // quick clicks on an arrow each move the row
      if (GetFocus() != h) SetFocus(h);
      POINT p = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      Layout layout = Lay(h, s);
      if (layout.arrows && (PtInRect(&layout.left_arrow, p) || PtInRect(&layout.right_arrow, p))) {
        int step = PtInRect(&layout.left_arrow, p) ? -1 : 1;
        s->first = std::clamp(s->first + step, 0, layout.max_first);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
      }
      for (size_t i = 0; i < layout.headers.size(); ++i)
        if (PtInRect(&layout.headers[i], p)) UserSelect(h, s, static_cast<int>(i));
      return 0;
    }
    case WM_KEYDOWN: {
      int n = Count(s);
      if (n == 0) return 0;
      int dir = wp == VK_RIGHT ? 1 : wp == VK_LEFT ? -1 : 0;
      if (dir == 0) return 0;
      for (int k = 1; k < n; ++k) {
        int i = ((s->record[1] + dir * k) % n + n) % n;
        if (s->enabled[static_cast<size_t>(i)]) {
          UserSelect(h, s, i);
          break;
        }
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focus = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wp);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return CtlPaintMessage(h, s, Paint);
    case WM_NCDESTROY:
      SetWindowLongPtrA(h, 0, 0);
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

namespace voka {
void RegisterTabsClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = TabsProc;
  wc.cbWndExtra = 8;
  wc.hCursor = LoadCursorA(0, IDC_ARROW);
  wc.lpszClassName = "HTabs";
  VokaRegisterSystemClass(&wc);
}
}  // namespace voka
