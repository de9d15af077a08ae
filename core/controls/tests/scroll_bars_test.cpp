// Scroll bars of windows and controls, and positions moved by keys.
#include "core/controls/tests/control_dialog_fixture.h"

namespace {

using ScrollBarTest = ControlDialogTest;

TEST_F(ScrollBarTest, RangesAndPositionsReachTheRightBar) {
  QELSetScrollRange(record_, kScroll, 0, 50, 1);
  QELSetScrollPos(record_, kScroll, 20, 1);
  int min = -1;
  int max = -1;
  GetScrollRange(Control(kScroll), SB_CTL, &min, &max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 50);
  EXPECT_EQ(GetScrollPos(Control(kScroll), SB_CTL), 20);
  // Disabling the bar shows in its range: the maximum of 50 set above reads back as 0.
  QELDisableScrollBar(record_, kScroll);
  GetScrollRange(Control(kScroll), SB_CTL, &min, &max);
  EXPECT_EQ(max, 0);
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  // The second argument picks the window's own bar, 1 for vertical and 0 for horizontal. The
  // maxima 80 and 10 differ so that a mix-up of the two would show.
  QELSetScrollRange(child, 1, 0, 80, 0);
  QELSetScrollPos(child, 1, 30, 0);
  QELSetScrollRange(child, 0, 0, 10, 0);
  GetScrollRange(child->window, SB_VERT, &min, &max);
  EXPECT_EQ(max, 80);
  EXPECT_EQ(GetScrollPos(child->window, SB_VERT), 30);
  GetScrollRange(child->window, SB_HORZ, &min, &max);
  EXPECT_EQ(max, 10);
  QELSetScrollThumbPercent(child, 1, 2, 3);
}

TEST_F(ScrollBarTest, CreatedBarsHaveTheInclusiveSize) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  // Both edges count as part of the bar: 14 - 5 + 1 = 10 wide and 105 - 6 + 1 = 100 high, where
  // plain subtraction would give 9 and 99.
  RECT rect{5, 6, 14, 105};
  EXPECT_EQ(QELCreateScrollBar(child, 1, 555, &rect), 1);
  HWND bar = GetDlgItem(child->window, 555);
  ASSERT_NE(bar, 0u);
  RECT got{};
  GetWindowRect(bar, &got);
  EXPECT_EQ(got.right - got.left, 10);
  EXPECT_EQ(got.bottom - got.top, 100);
  EXPECT_NE(GetWindowLongA(bar, GWL_STYLE) & SBS_VERT, 0);
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_EQ(QELCreateScrollBar(nullptr, 1, 556, &rect), 0);
}

TEST_F(ScrollBarTest, KeysMoveThePositionWithinItsRange) {
  struct Case {
    UINT key;
    // From position 20 with a line step of 5 and a page of 40: page up gives -20, held at 0, page
    // down gives 60, and a key that does not scroll leaves 20.
    int32_t expected;
  } cases[] = {{VK_PRIOR, 0}, {VK_NEXT, 60}, {VK_HOME, 0}, {VK_END, 100},
               {VK_UP, 15},   {VK_DOWN, 25}, {'A', 20}};
  record_->flags |= kQELVScroll;
  for (const Case& c : cases) {
    QELEvent event{record_, WM_KEYDOWN, c.key, 0};
    EXPECT_EQ(QELAdjustScrollByKey(&event, WM_VSCROLL, 20, 3, 5, 40, 0, 100), c.expected) << c.key;
    EXPECT_EQ(event.message, static_cast<uint32_t>(WM_KEYDOWN));
  }
  QELEvent event{record_, WM_KEYDOWN, VK_NEXT, 0};
  // 90 + 40 = 130 is past the end, so the range's maximum of 100 is the answer.
  EXPECT_EQ(QELAdjustScrollByKey(&event, WM_VSCROLL, 90, 3, 5, 40, 0, 100), 100);
  // Without the bar of that direction the position stays.
  EXPECT_EQ(QELAdjustScrollByKey(&event, WM_HSCROLL, 20, 3, 5, 40, 0, 100), 20);
  record_->flags &= ~kQELVScroll;
  EXPECT_EQ(QELAdjustScrollByKey(&event, WM_VSCROLL, 20, 3, 5, 40, 0, 100), 20);
}

}  // namespace
