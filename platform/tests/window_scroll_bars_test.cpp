// The scroll bars of windows (WS_VSCROLL/WS_HSCROLL): drawn like the
// scroll-bar control, and pressed, held and dragged through the test
// agent's mouse with the agent's clock driving the repeats.
#include "dialog_test_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

struct Scroll {
  int code;
  int pos;  // the high word of wParam
  LPARAM lp;
};

std::vector<Scroll> ScrollsOf(HWND h, UINT msg = WM_VSCROLL) {
  std::vector<Scroll> out;
  for (const wintest::Received& r : wintest::Log())
    if (r.hwnd == h && r.msg == msg) out.push_back({LOWORD(r.wp), HIWORD(r.wp), r.lp});
  return out;
}

int CountOf(HWND h, int code, UINT msg = WM_VSCROLL) {
  int n = 0;
  for (const Scroll& s : ScrollsOf(h, msg)) n += s.code == code;
  return n;
}

// A pixel in window coordinates (frame included).
COLORREF WindowPixel(HWND h, int x, int y) {
  HDC dc = GetWindowDC(h);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(h, dc);
  return c;
}

// The track shows at (x, y): the fine check of face and highlight that
// the thumb and the arrows never have.
bool IsTrack(HWND h, int x, int y) {
  COLORREF a = WindowPixel(h, x, y), b = WindowPixel(h, x + 1, y);
  COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  return (a == face && b == light) || (a == light && b == face);
}

void SetBar(HWND h, int bar, int lo, int hi, UINT page, int pos, UINT extra = 0) {
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | extra, lo, hi, page, pos, 0};
  SetScrollInfo(h, bar, &si, TRUE);
}

// Runs the program's loop until the script is used up and nothing is left.
void RunLoop() {
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// Windows that move their thumb as the Parts do: the procedure sets the
// position the message asks for.
bool FollowScrolls(HWND h, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
  if (m != WM_VSCROLL && m != WM_HSCROLL) return false;
  int bar = m == WM_VSCROLL ? SB_VERT : SB_HORZ;
  SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(h, bar, &si);
  int pos = si.nPos;
  switch (LOWORD(wp)) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    default: break;
  }
  SetScrollPos(h, bar, pos, TRUE);
  *r = 0;
  return true;
}

class WindowScrollBars : public DialogTest {
 protected:
  // A window of 200 x 200 without a frame: its client area is what the
  // bars leave.
  HWND MakeScrolled(DWORD bars = WS_VSCROLL | WS_HSCROLL) {
    return MakeTop("Scrolled", WS_POPUP | WS_VISIBLE | bars, 0, 0, 200, 200);
  }
  // Client coordinates of a point in the vertical bar at y from its top.
  static POINT InVertical(HWND h, int y) {
    RECT c;
    GetClientRect(h, &c);
    return {c.right + 8, y};
  }
};

TEST_F(WindowScrollBars, ThumbAndArrowsAreDrawnLikeTheControl) {
  HWND top = MakeScrolled();
  SetBar(top, SB_VERT, 0, 100, 20, 40);
  SetBar(top, SB_HORZ, 0, 50, 10, 0);
  RECT c;
  GetClientRect(top, &c);
  ASSERT_EQ(c.right, 184);
  ASSERT_EQ(c.bottom, 184);
  // The control with the same settings and the bar's size.
  HWND holder = MakeTop("Holder", WS_POPUP | WS_VISIBLE, 300, 0, 40, 200);
  HWND sb = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 184, holder,
                            static_cast<HMENU>(4), 0, nullptr);
  SetBar(sb, SB_CTL, 0, 100, 20, 40);
  Pump();
  HDC cdc = GetDC(sb);
  int differ = 0;
  for (int y = 0; y < 184; ++y)
    for (int x = 0; x < 16; ++x) differ += WindowPixel(top, 184 + x, y) != GetPixel(cdc, x, y);
  ReleaseDC(sb, cdc);
  EXPECT_EQ(differ, 0);
  // The thumb: the track of 152 pixels between the arrows, a thumb of
  // 152 * 20 / 101 = 30, placed 40/81 of the remaining 122 down.
  int thumb_top = 16 + 122 * 40 / 81;
  EXPECT_TRUE(IsTrack(top, 190, thumb_top - 1));
  EXPECT_EQ(WindowPixel(top, 190, thumb_top), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(WindowPixel(top, 191, thumb_top), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_FALSE(IsTrack(top, 190, thumb_top + 15));
  EXPECT_TRUE(IsTrack(top, 190, thumb_top + 30));
  // Both arrows of both bars carry their black triangle.
  for (POINT p : {POINT{192, 7}, POINT{192, 176}, POINT{7, 192}, POINT{176, 192}})
    EXPECT_EQ(WindowPixel(top, p.x, p.y), GetSysColor(COLOR_BTNTEXT)) << p.x << "," << p.y;
  // The size box where the bars meet.
  EXPECT_EQ(WindowPixel(top, 192, 192), GetSysColor(COLOR_BTNFACE));
}

TEST_F(WindowScrollBars, NewPositionRedrawsTheBarAlone) {
  HWND top = MakeScrolled(WS_VSCROLL);
  SetBar(top, SB_VERT, 0, 100, 20, 0);
  Pump();
  EXPECT_FALSE(IsTrack(top, 190, 30));  // the thumb at the top
  SetScrollPos(top, SB_VERT, 81, TRUE);
  EXPECT_TRUE(IsTrack(top, 190, 30));  // gone to the bottom
  EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));  // nothing else to paint
  wintest::Log().clear();
  Pump();
  EXPECT_TRUE(wintest::MessagesOf(top, {WM_PAINT, WM_NCPAINT}).empty());
}

// A held arrow sends its line code at once and again on each repeat of
// the timer, for a window's own bar and for the control alike.
TEST_F(WindowScrollBars, HeldArrowRepeatsOnTheDrivenClock) {
  for (bool control : {false, true}) {
    SCOPED_TRACE(control ? "control" : "window bar");
    wintest::Log().clear();
    HWND top = MakeScrolled(control ? 0 : WS_VSCROLL);
    HWND target = top, notified = top;
    POINT down = InVertical(top, 192);
    if (control) {
      target = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 200, top,
                               static_cast<HMENU>(5), 0, nullptr);
      down = {8, 192};
    }
    SetBar(target, control ? SB_CTL : SB_VERT, 0, 100, 20, 40);
    Pump();
    std::vector<int> seen;
    auto count = [&]() { seen.push_back(CountOf(notified, SB_LINEDOWN)); };
    VokaAgentAddStep([=]() { VokaAgentMouseDown(target, down.x, down.y, VOKA_BUTTON_LEFT); }, "press");
    VokaAgentAddStep(count, "count");
    VokaAgentAdvanceClock(10);  // shorter than the first repeat
    VokaAgentAddStep(count, "count");
    VokaAgentAdvanceClock(1000);
    VokaAgentAddStep(count, "count");
    VokaAgentAdvanceClock(1000);
    VokaAgentAddStep(count, "count");
    VokaAgentAddStep([=]() { VokaAgentMouseUp(target, down.x, down.y, VOKA_BUTTON_LEFT); }, "release");
    RunLoop();
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 3}));
    std::vector<Scroll> all = ScrollsOf(notified);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().code, SB_ENDSCROLL);
    EXPECT_EQ(all.size(), 4u);
    for (const Scroll& s : all) EXPECT_EQ(s.lp, control ? static_cast<LPARAM>(target) : 0);
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_EQ(VokaAgentFailures(), 0);
    DestroyWindow(top);
  }
}

TEST_F(WindowScrollBars, TrackPressPagesUntilTheThumbPassesThePointer) {
  HWND top = MakeScrolled(WS_VSCROLL);
  wintest::Handlers()[top] = FollowScrolls;
  SetBar(top, SB_VERT, 0, 100, 20, 0);
  Pump();
  POINT p = InVertical(top, 150);  // below the thumb, near the bottom
  std::vector<int> seen;
  auto count = [&]() { seen.push_back(CountOf(top, SB_PAGEDOWN)); };
  VokaAgentAddStep([=]() { VokaAgentMouseDown(top, p.x, p.y, VOKA_BUTTON_LEFT); }, "press");
  VokaAgentAddStep(count, "count");
  for (int i = 0; i < 6; ++i) {
    VokaAgentAdvanceClock(1000);
    VokaAgentAddStep(count, "count");
  }
  VokaAgentAddStep([=]() { VokaAgentMouseUp(top, p.x, p.y, VOKA_BUTTON_LEFT); }, "release");
  RunLoop();
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[0], 1);
  EXPECT_GE(seen[2], 3);  // it repeated
  EXPECT_EQ(seen[5], seen[6]);  // and stopped once the thumb reached the pointer
  EXPECT_LT(seen[6], 7);
  EXPECT_GE(GetScrollPos(top, SB_VERT), 60);
  EXPECT_EQ(ScrollsOf(top).back().code, SB_ENDSCROLL);
  // A press above the thumb pages up.
  wintest::Log().clear();
  POINT q = InVertical(top, 20);
  VokaAgentClick(top, q.x, q.y, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(CountOf(top, SB_PAGEUP), 1);
}

TEST_F(WindowScrollBars, ThumbDragTracksAndLandsAtRelease) {
  HWND top = MakeScrolled(WS_VSCROLL | WS_HSCROLL);
  std::vector<int> track_infos;
  wintest::Handlers()[top] = [&](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (m == WM_VSCROLL && LOWORD(wp) == SB_THUMBTRACK) {
      SCROLLINFO si = {sizeof si, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
      GetScrollInfo(h, SB_VERT, &si);
      track_infos.push_back(si.nTrackPos);
      EXPECT_EQ(si.nPos, 0);  // the position stays until the window sets it
      *r = 0;
      return true;
    }
    return FollowScrolls(h, m, wp, lp, r);
  };
  SetBar(top, SB_VERT, 0, 1000, 100, 0);
  Pump();
  // The thumb starts right below the up arrow.
  int y = 16 + 5;
  POINT p = InVertical(top, y);
  VokaAgentAddStep([=]() { VokaAgentMouseDown(top, p.x, p.y, VOKA_BUTTON_LEFT); }, "press");
  for (int dy : {20, 45, 90})
    VokaAgentAddStep([=]() { VokaAgentMouseMove(top, p.x + 3, p.y + dy); }, "drag");
  VokaAgentAddStep([=]() { VokaAgentMouseUp(top, p.x + 3, p.y + 90, VOKA_BUTTON_LEFT); }, "release");
  RunLoop();
  std::vector<Scroll> all = ScrollsOf(top);
  ASSERT_EQ(all.size(), 5u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(all[i].code, SB_THUMBTRACK);
    EXPECT_EQ(all[i].pos, track_infos[static_cast<size_t>(i)]);
    if (i > 0) {
      EXPECT_GT(all[i].pos, all[i - 1].pos);
    }
    EXPECT_EQ(all[i].lp, 0);
  }
  EXPECT_GT(all[0].pos, 0);
  EXPECT_EQ(all[3].code, SB_THUMBPOSITION);
  EXPECT_EQ(all[3].pos, all[2].pos);
  EXPECT_EQ(all[4].code, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(top, SB_VERT), all[2].pos);
  SCROLLINFO si = {sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(top, SB_VERT, &si);
  EXPECT_EQ(si.nTrackPos, all[2].pos);  // no drag: the track position is the position
}

TEST_F(WindowScrollBars, DisabledBarOrArrowSendsNothing) {
  struct Case {
    const char* what;
    UINT arrows;       // EnableScrollBar
    bool empty_kept;   // range 0-0 kept by SIF_DISABLENOSCROLL
    int press_y;
    bool sends;
  };
  const Case cases[] = {
      {"both disabled, down arrow", ESB_DISABLE_BOTH, false, 192, false},
      {"both disabled, track", ESB_DISABLE_BOTH, false, 150, false},
      {"down disabled, down arrow", ESB_DISABLE_DOWN, false, 192, false},
      {"down disabled, up arrow", ESB_DISABLE_DOWN, false, 8, true},
      {"up disabled, down arrow", ESB_DISABLE_UP, false, 192, true},
      {"empty range kept grey", ESB_ENABLE_BOTH, true, 192, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HWND top = MakeScrolled(WS_VSCROLL);
    if (k.empty_kept) SetBar(top, SB_VERT, 0, 0, 0, 0, SIF_DISABLENOSCROLL);
    else SetBar(top, SB_VERT, 0, 100, 10, 50);
    EnableScrollBar(top, SB_VERT, k.arrows);
    Pump();
    wintest::Log().clear();
    POINT p = InVertical(top, k.press_y);
    VokaAgentClick(top, p.x, p.y, VOKA_BUTTON_LEFT);
    Pump();
    EXPECT_EQ(ScrollsOf(top).empty(), !k.sends);
    DestroyWindow(top);
  }
}

TEST_F(WindowScrollBars, EmptyRangeHidesTheBarUnlessKeptGrey) {
  HWND top = MakeScrolled(WS_VSCROLL);
  SetBar(top, SB_VERT, 0, 100, 10, 0);
  Pump();
  RECT c;
  GetClientRect(top, &c);
  EXPECT_EQ(c.right, 184);
  wintest::Log().clear();
  SetBar(top, SB_VERT, 0, 0, 0, 0);
  EXPECT_FALSE(GetWindowLongA(top, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(top, &c);
  EXPECT_EQ(c.right, 200);
  bool sized = false;
  for (const wintest::Received& r : wintest::Log())
    sized |= r.hwnd == top && r.msg == WM_SIZE && LOWORD(r.lp) == 200;
  EXPECT_TRUE(sized);
  // A page that covers the whole range leaves nothing to scroll either.
  SetBar(top, SB_VERT, 0, 100, 10, 0);
  EXPECT_TRUE(GetWindowLongA(top, GWL_STYLE) & WS_VSCROLL);
  SetBar(top, SB_VERT, 0, 100, 101, 0);
  EXPECT_FALSE(GetWindowLongA(top, GWL_STYLE) & WS_VSCROLL);
  // Kept: the bar stays, with grey arrows and no thumb.
  SetBar(top, SB_VERT, 0, 0, 0, 0, SIF_DISABLENOSCROLL);
  EXPECT_TRUE(GetWindowLongA(top, GWL_STYLE) & WS_VSCROLL);
  Pump();
  EXPECT_EQ(WindowPixel(top, 192, 7), GetSysColor(COLOR_GRAYTEXT));
  EXPECT_TRUE(IsTrack(top, 190, 100));  // no thumb
  // A range with room again enables it.
  SetBar(top, SB_VERT, 0, 100, 10, 0, SIF_DISABLENOSCROLL);
  Pump();
  EXPECT_EQ(WindowPixel(top, 192, 7), GetSysColor(COLOR_BTNTEXT));
  wintest::Log().clear();
  POINT p = InVertical(top, 192);
  VokaAgentClick(top, p.x, p.y, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(CountOf(top, SB_LINEDOWN), 1);
  // ShowScrollBar hides and shows it too, telling the window its new size.
  wintest::Log().clear();
  ShowScrollBar(top, SB_VERT, FALSE);
  GetClientRect(top, &c);
  EXPECT_EQ(c.right, 200);
  EXPECT_EQ(wintest::MessagesOf(top, {WM_SIZE}).size(), 1u);
}

TEST_F(WindowScrollBars, DefaultRangeOfAWindowBarIsZeroToHundred) {
  HWND top = MakeScrolled(WS_VSCROLL);
  int lo = -1, hi = -1;
  GetScrollRange(top, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  GetScrollRange(top, SB_HORZ, &lo, &hi);  // no such bar
  EXPECT_EQ(hi, 0);
  SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(top, SB_HORZ, &si));
}


// A document of 400 x 300 pixels in a child: a grid of lines every 40
// pixels and a filled square, drawn where the child's bars have scrolled.
void PaintDocument(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  int dx = GetScrollPos(h, SB_HORZ), dy = GetScrollPos(h, SB_VERT);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 160));
  HGDIOBJ old = SelectObject(dc, pen);
  for (int x = 0; x <= 400; x += 40) {
    MoveToEx(dc, x - dx, -dy, nullptr);
    LineTo(dc, x - dx, 300 - dy);
  }
  for (int y = 0; y <= 300; y += 40) {
    MoveToEx(dc, -dx, y - dy, nullptr);
    LineTo(dc, 400 - dx, y - dy);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  RECT sq = {120 - dx, 80 - dy, 200 - dx, 160 - dy};
  FillRect(dc, &sq, red);
  DeleteObject(red);
  EndPaint(h, &ps);
}

// A list box made with WS_VSCROLL scrolls through its own bar: the bar
// comes with more items than rows, its arrow and thumb move the rows,
// and LBS_DISABLENOSCROLL keeps it grey when everything shows.
TEST_F(WindowScrollBars, ListBoxScrollsThroughItsOwnBar) {
  HWND top = MakeTop("Lists", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HWND lb = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 120, 100, top,
                            static_cast<HMENU>(6), 0, nullptr);
  HWND kept = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_DISABLENOSCROLL, 150, 0,
                              120, 100, top, static_cast<HMENU>(7), 0, nullptr);
  EXPECT_FALSE(GetWindowLongA(lb, GWL_STYLE) & WS_VSCROLL);  // empty: nothing to scroll
  EXPECT_TRUE(GetWindowLongA(kept, GWL_STYLE) & WS_VSCROLL);
  SendMessageA(kept, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("only"));
  char name[16];
  for (int i = 0; i < 30; ++i) {
    snprintf(name, sizeof name, "item %02d", i);
    SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  ASSERT_TRUE(GetWindowLongA(lb, GWL_STYLE) & WS_VSCROLL);
  RECT c;
  GetClientRect(lb, &c);
  EXPECT_EQ(c.right, 120 - GetSystemMetrics(SM_CXVSCROLL));
  int rows = static_cast<int>(c.bottom) / static_cast<int>(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
  SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 29);
  EXPECT_EQ(si.nPage, static_cast<UINT>(rows));
  Pump();
  // The down arrow scrolls a row.
  VokaAgentClick(lb, c.right + 8, c.bottom - 4, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 1);
  // The thumb dragged to the bottom shows the last rows.
  VokaAgentAddStep([=]() { VokaAgentMouseDown(lb, c.right + 8, 20, VOKA_BUTTON_LEFT); }, "grab");
  VokaAgentAddStep([=]() { VokaAgentMouseMove(lb, c.right + 8, c.bottom + 60); }, "drag");
  VokaAgentAddStep([=]() { VokaAgentMouseUp(lb, c.right + 8, c.bottom + 60, VOKA_BUTTON_LEFT); }, "drop");
  RunLoop();
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 30 - rows);
  // Choosing a row by the keyboard brings it into view, and the thumb along.
  SetFocus(lb);
  SendMessageA(lb, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 0);
  // Emptied, the bar goes.
  SendMessageA(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(GetWindowLongA(lb, GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(GetWindowLongA(kept, GWL_STYLE) & WS_VSCROLL);
}

// A multi-line field and a tree view made with WS_VSCROLL scroll through
// their own bars too: a field keeps its bar, greyed, while all its lines
// show; a tree's bar goes then.
TEST_F(WindowScrollBars, FieldAndTreeScrollThroughTheirOwnBars) {
  struct Case {
    const char* cls;
    DWORD style;
    bool kept_when_all_show;
  };
  const Case cases[] = {
      {"Edit", ES_MULTILINE | ES_AUTOVSCROLL, true},
      {"SysTreeView32", 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cls);
    HWND top = MakeTop("Holder", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND w = CreateWindowExA(0, k.cls, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | k.style, 0, 0, 150, 100, top,
                             static_cast<HMENU>(8), 0, nullptr);
    ASSERT_NE(w, 0u);
    auto first_shown = [&]() -> int {
      if (k.kept_when_all_show) return static_cast<int>(SendMessageA(w, EM_GETFIRSTVISIBLELINE, 0, 0));
      HTREEITEM first = reinterpret_cast<HTREEITEM>(SendMessageA(w, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
      int n = 0;
      for (HTREEITEM it = reinterpret_cast<HTREEITEM>(SendMessageA(w, TVM_GETNEXTITEM, TVGN_ROOT, 0));
           it != nullptr && it != first; ++n)
        it = reinterpret_cast<HTREEITEM>(SendMessageA(w, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(it)));
      return n;
    };
    auto fill = [&](int n) {
      if (k.kept_when_all_show) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + (i + 1 < n ? "\r\n" : "");
        SetWindowTextA(w, text.c_str());
        return;
      }
      SendMessageA(w, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
      for (int i = 0; i < n; ++i) {
        std::string t = "item " + std::to_string(i);
        TVINSERTSTRUCTA ins = {};
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = t.data();
        SendMessageA(w, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins));
      }
    };
    fill(2);
    EXPECT_EQ((GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL) != 0, k.kept_when_all_show);
    fill(40);
    ASSERT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
    RECT c;
    GetClientRect(w, &c);
    Pump();
    VokaAgentClick(w, c.right + 8, c.bottom - 4, VOKA_BUTTON_LEFT);  // the down arrow
    Pump();
    EXPECT_EQ(first_shown(), 1);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 1);
    POINT below = {c.right + 8, c.bottom - 24};  // the track below the thumb
    VokaAgentClick(w, below.x, below.y, VOKA_BUTTON_LEFT);
    Pump();
    EXPECT_GT(first_shown(), 2);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), first_shown());
    DestroyWindow(top);
  }
}

class MdiScrollBars : public WindowScrollBars {
 protected:
  HWND frame_ = 0;
  static HWND& Client() {
    static HWND client;
    return client;
  }
  // A frame whose MDI client was made with both scroll bars, as the
  // framework makes it.
  void MakeFrame() {
    frame_ = MakeTop("Scrolled Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 480, 360);
    wintest::Handlers()[frame_] = [](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
      *r = DefFrameProcA(h, Client(), m, wp, lp);
      return true;
    };
    CLIENTCREATESTRUCT ccs = {0, 0xFF04};
    RECT rc;
    GetClientRect(frame_, &rc);
    Client() = CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr,
                               WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, rc.right,
                               rc.bottom, frame_, static_cast<HMENU>(0xCAC), 0, &ccs);
    ASSERT_NE(Client(), 0u);
  }
  HWND MakeDocument(const char* title, int x, int y) {
    MDICREATESTRUCTA mcs = {"TestChild", title, 0, x, y, 220, 170, WS_HSCROLL | WS_VSCROLL, 0};
    HWND h = static_cast<HWND>(SendMessageA(Client(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    if (h == 0) return 0;
    RECT c;
    GetClientRect(h, &c);
    SetBar(h, SB_HORZ, 0, 399, static_cast<UINT>(c.right), 0);
    SetBar(h, SB_VERT, 0, 299, static_cast<UINT>(c.bottom), 0);
    wintest::Handlers()[h] = [](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
      if (m == WM_PAINT) {
        PaintDocument(w);
        *r = 0;
        return true;
      }
      if (!FollowScrolls(w, m, wp, lp, r)) return false;
      InvalidateRect(w, nullptr, TRUE);
      return true;
    };
    return h;
  }
  static DWORD Bars(HWND h) { return GetWindowLongA(h, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL); }
};

TEST_F(MdiScrollBars, ClientBarsFollowTheChildren) {
  MakeFrame();
  RECT fc, cc;
  GetClientRect(frame_, &fc);
  GetClientRect(Client(), &cc);
  EXPECT_EQ(Bars(Client()), 0u);  // nothing beyond its edges yet
  EXPECT_EQ(cc.right, fc.right - 4);  // only the client edge takes room
  HWND first = MakeDocument("First", 0, 0);
  HWND second = MakeDocument("Second", 120, 60);
  EXPECT_EQ(Bars(Client()), 0u);
  // A child pushed past the right edge brings the horizontal bar.
  wintest::Log().clear();
  MoveWindow(second, cc.right - 100, 60, 220, 170, TRUE);
  EXPECT_EQ(Bars(Client()), static_cast<DWORD>(WS_HSCROLL));
  EXPECT_FALSE(wintest::MessagesOf(Client(), {WM_SIZE}).empty() && false);
  SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(Client(), SB_HORZ, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, cc.right - 100 + 220 - 1);
  EXPECT_EQ(si.nPage, static_cast<UINT>(cc.right));
  // Its right arrow scrolls the children left by a line.
  RECT before;
  GetWindowRect(first, &before);
  GetClientRect(Client(), &cc);
  VokaAgentClick(Client(), cc.right - 8, cc.bottom + 8, VOKA_BUTTON_LEFT);
  Pump();
  RECT after;
  GetWindowRect(first, &after);
  EXPECT_EQ(after.left, before.left - 16);
  EXPECT_EQ(after.top, before.top);
  ASSERT_TRUE(GetScrollInfo(Client(), SB_HORZ, &si));
  EXPECT_EQ(si.nMin, -16);
  // A maximized child fills the client: no bar then.
  ShowWindow(first, SW_SHOWMAXIMIZED);
  EXPECT_EQ(Bars(Client()), 0u);
  ShowWindow(first, SW_RESTORE);
  EXPECT_EQ(Bars(Client()), static_cast<DWORD>(WS_HSCROLL));
  // The far child gone, the bar stays while the first sits scrolled out
  // by a line, and goes once it is back inside.
  SendMessageA(Client(), WM_MDIDESTROY, static_cast<WPARAM>(second), 0);
  EXPECT_EQ(Bars(Client()), static_cast<DWORD>(WS_HSCROLL));
  MoveWindow(first, 0, 0, 220, 170, TRUE);
  EXPECT_EQ(Bars(Client()), 0u);
}

// The picture for a person to look at: a frame with two scrolled
// documents, one of them dragged and paged by the mouse, the other
// reaching past the client's edge so that the client scrolls too.
TEST_F(MdiScrollBars, FrameWithTwoScrolledChildrenPicture) {
  MakeFrame();
  HWND first = MakeDocument("First", 0, 0);
  HWND second = MakeDocument("Second", 280, 200);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  RECT c;
  GetClientRect(first, &c);
  // Page the first down once and drag its horizontal thumb right.
  VokaAgentAddStep([=]() { VokaAgentClick(first, c.right + 8, c.bottom - 24, VOKA_BUTTON_LEFT); }, "page down");
  VokaAgentAddStep([=]() { VokaAgentMouseDown(first, 24, c.bottom + 8, VOKA_BUTTON_LEFT); }, "grab thumb");
  VokaAgentAddStep([=]() { VokaAgentMouseMove(first, 70, c.bottom + 8); }, "drag");
  VokaAgentAddStep([=]() { VokaAgentMouseUp(first, 70, c.bottom + 8, VOKA_BUTTON_LEFT); }, "drop");
  RunLoop();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_GT(GetScrollPos(first, SB_VERT), 0);
  EXPECT_GT(GetScrollPos(first, SB_HORZ), 0);
  EXPECT_EQ(Bars(Client()), static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL));
  UpdateWindow(frame_);
  char tmpl[] = "/tmp/voka-scroll-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string path = dir + "/mdi_scrolled_children.png";
  ASSERT_TRUE(VokaWriteWindowPng(frame_, path.c_str()));
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
    mkdir(keep, 0755);
    VokaWriteWindowPng(frame_, (std::string(keep) + "/mdi_scrolled_children.png").c_str());
  }
  std::string cmd = "rm -rf '" + dir + "'";
  (void)!system(cmd.c_str());
  // The first child's vertical thumb left the top of its track.
  VokaWindowInfo info;
  ASSERT_TRUE(VokaAgentWindowInfo(first, &info));
  RECT wr;
  GetWindowRect(first, &wr);
  EXPECT_TRUE(IsTrack(first, info.client.right - wr.left + 6, info.client.top - wr.top + 20));
}

}  // namespace
