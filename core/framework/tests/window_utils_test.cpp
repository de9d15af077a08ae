// Rectangle, window and input utilities.
#include "core/framework/window_utils.h"

#include "core/framework/tests/framework_fixture.h"

namespace {

// Pins down the edge conventions of the rectangle helpers, then drives real framework windows to
// check placement and double-click timing. The rectangle cases work on plain values; the placement
// cases must get kQELInitOk from Start() before they create a window.
TEST(WindowUtilsTest, InsetWithNegativeAmountsGrows) {
  RECT r{10, 10, 20, 20};
  QELInsetRect(&r, -2, -2);
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.top, 8);
  EXPECT_EQ(r.right, 22);
  EXPECT_EQ(r.bottom, 22);
  // Both corners move by the same amounts: left 8 + 5 = 13 and top 8 - 8 = 0.
  QELOffsetRect(&r, 5, -8);
  EXPECT_EQ(r.left, 13);
  EXPECT_EQ(r.top, 0);
}

TEST(WindowUtilsTest, IntersectionOfRectanglesSharingOneColumn) {
  struct Case {
    RECT a, b;
    int result;
    RECT out;
  };
  // Right and bottom belong to the rectangle here: right 10 against left 10 still shares column
  // 10, while left 11 shares nothing and gives the empty result 0, 0, -1, -1.
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, 1, {10, 0, 10, 10}},
      {{0, 0, 10, 10}, {11, 0, 20, 10}, 0, {0, 0, -1, -1}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, 1, {2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    RECT out{};
    EXPECT_EQ(QELIntersectRect(&out, &c.a, &c.b), c.result);
    EXPECT_EQ(out.left, c.out.left);
    EXPECT_EQ(out.right, c.out.right);
    EXPECT_EQ(out.bottom, c.out.bottom);
  }
  EXPECT_EQ(QELIntersectRect(nullptr, &cases[0].a, &cases[0].b), 0);
}

TEST(WindowUtilsTest, PointTestExcludesRightAndBottom) {
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(QELPtInRect(POINT{0, 0}, &r), 1);
  EXPECT_EQ(QELPtInRect(POINT{10, 5}, &r), 0);
  EXPECT_EQ(QELPtInRect(POINT{5, 10}, &r), 0);
  RECT same = r;
  EXPECT_EQ(QELEqualRect(&r, &same), 1);
  COLORREF a = RGB(1, 2, 3), b = RGB(1, 2, 3);
  EXPECT_EQ(QELColorsEqual(&a, &b), 1);
}

class WindowPlacementTest : public FrameworkTest {};

TEST_F(WindowPlacementTest, SettingTheSizeOfAHiddenWindowKeepsItHidden) {
  ASSERT_EQ(Start(), kQELInitOk);
  RECT r{10, 10, 209, 109};
  QELWindowRecord* popup = QELCreateWindow("p", &r, 0, RecordingCallback);
  ASSERT_NE(popup, nullptr);
  QELShowWindow(popup, 0);
  RECT placed{40, 50, 240, 150};
  QELSetWindowSize(popup, &placed);
  EXPECT_FALSE(IsWindowVisible(popup->window));
  QELShowWindow(popup, 1);
  RECT now{};
  QELGetWindowSize(popup, &now);
  EXPECT_EQ(now.left, 40);
  EXPECT_EQ(now.top, 50);
  // The same call on a shown window must not hide it.
  QELSetWindowSize(popup, &r);
  EXPECT_TRUE(IsWindowVisible(popup->window));
}

TEST_F(WindowPlacementTest, DoubleClickTimeCountsFromTheLastPress) {
  ASSERT_EQ(Start(), kQELInitOk);
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  VokaAgentMouseDown(child->window, 5, 5, VOKA_BUTTON_LEFT);
  PumpMessages();
  EXPECT_EQ(qelWithinDoubleClickTime(), 1);
  // Advancing by exactly the double-click time is already too late, so the limit itself is
  // excluded.
  VokaClockAdvance(GetDoubleClickTime());
  EXPECT_EQ(qelWithinDoubleClickTime(), 0);
}

}  // namespace
