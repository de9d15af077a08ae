#include "dialog_test_support.h"

#include <vector>

using namespace dlgtest;

namespace {

class ScrollBars : public DialogTest {};

TEST_F(ScrollBars, RangePageAndPositionRules) {
  HWND top = MakeTop("Top");
  HWND sb = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 200, 16, top,
                            static_cast<HMENU>(3), 0, nullptr);
  for (int bar : {SB_CTL, SB_VERT}) {
    HWND h = bar == SB_CTL ? sb : top;
    SCOPED_TRACE(bar);
    EXPECT_TRUE(SetScrollRange(h, bar, 0, 100, FALSE));
    EXPECT_EQ(SetScrollPos(h, bar, 40, FALSE), 0);   // the previous position
    EXPECT_EQ(SetScrollPos(h, bar, 500, FALSE), 40);
    EXPECT_EQ(GetScrollPos(h, bar), 100);            // clamped to the range
    SCROLLINFO si = {sizeof si, SIF_PAGE, 0, 0, 20, 0, 0};
    EXPECT_EQ(SetScrollInfo(h, bar, &si, FALSE), 81);  // the page takes room at the end
    si = {sizeof si, SIF_POS, 0, 0, 0, -5, 0};
    EXPECT_EQ(SetScrollInfo(h, bar, &si, TRUE), 0);
    si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(h, bar, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 100);
    EXPECT_EQ(si.nPage, 20u);
    si = {sizeof si, SIF_PAGE, 0, 0, 5000, 0, 0};
    SetScrollInfo(h, bar, &si, FALSE);
    si.fMask = SIF_PAGE;
    GetScrollInfo(h, bar, &si);
    EXPECT_EQ(si.nPage, 101u);  // never more than the range
    int lo = 1, hi = 1;
    GetScrollRange(h, bar, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_FALSE(SetScrollRange(h, bar, 5, 1, FALSE));
  }
  // A window's bar shows while its range leaves room to scroll: the page
  // of 101 covers all of 0-100 and hid it; a smaller page shows it again.
  EXPECT_FALSE(GetWindowLongA(top, GWL_STYLE) & WS_VSCROLL);
  SCROLLINFO page = {sizeof page, SIF_PAGE, 0, 0, 10, 0, 0};
  SetScrollInfo(top, SB_VERT, &page, TRUE);
  EXPECT_TRUE(GetWindowLongA(top, GWL_STYLE) & WS_VSCROLL);
  SetScrollRange(top, SB_VERT, 0, 0, TRUE);
  EXPECT_FALSE(GetWindowLongA(top, GWL_STYLE) & WS_VSCROLL);
  // Bad handles and bars answer 0.
  EXPECT_EQ(GetScrollPos(top, SB_CTL), 0);
  EXPECT_EQ(GetScrollPos(0x12345, SB_VERT), 0);
  EXPECT_EQ(SetScrollPos(top, 7, 3, FALSE), 0);
}

TEST_F(ScrollBars, ClicksTellTheParent) {
  HWND top = MakeTop("Top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
  HWND sb = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 200, 16, top,
                            static_cast<HMENU>(3), 0, nullptr);
  SetScrollRange(sb, SB_CTL, 0, 10, FALSE);
  SetScrollPos(sb, SB_CTL, 5, TRUE);
  Pump();
  wintest::Log().clear();
  VokaAgentClick(sb, 3, 8, VOKA_BUTTON_LEFT);     // left arrow
  VokaAgentClick(sb, 196, 8, VOKA_BUTTON_LEFT);   // right arrow
  VokaAgentClick(sb, 30, 8, VOKA_BUTTON_LEFT);    // track left of the thumb
  Pump();
  std::vector<int> codes;
  for (const wintest::Received& r : wintest::Log())
    if (r.hwnd == top && r.msg == WM_HSCROLL) {
      EXPECT_EQ(static_cast<HWND>(r.lp), sb);
      codes.push_back(LOWORD(r.wp));
    }
  EXPECT_EQ(codes, (std::vector<int>{SB_LINELEFT, SB_ENDSCROLL, SB_LINERIGHT, SB_ENDSCROLL, SB_PAGELEFT,
                                     SB_ENDSCROLL}));
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 5);  // the parent moves the thumb, not the bar
}

}  // namespace
