// DrawIcon puts the framed square that stands for an icon at the point.
#include "gdi_test_support.h"

using gditest::Surface;

namespace {

TEST(DrawIcon, FramedSquareOfIconSizeAtThePoint) {
  Surface s(48, 48, RGB(0, 255, 0));
  HICON icon = LoadIconA(0, IDI_APPLICATION);
  ASSERT_NE(icon, 0u);
  ASSERT_TRUE(DrawIcon(s.dc(), 5, 7, icon));
  COLORREF frame = GetSysColor(COLOR_WINDOWTEXT), inside = GetSysColor(COLOR_WINDOW);
  ASSERT_NE(frame, inside);
  // The icon is 32 pixels square, so from (5, 7) it covers x 5 to 36 and y 7 to 38; the green
  // cases lie one pixel outside each edge.
  struct Case {
    int x, y;
    COLORREF want;
  } cases[] = {
      {5, 7, frame},      {36, 38, frame},    {5, 38, frame}, {20, 20, inside},
      {4, 7, RGB(0, 255, 0)}, {37, 20, RGB(0, 255, 0)}, {20, 39, RGB(0, 255, 0)}, {20, 6, RGB(0, 255, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(s.At(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(DrawIcon, CursorsDrawAndBadHandlesDrawNothing) {
  Surface s(40, 40, RGB(0, 255, 0));
  EXPECT_TRUE(DrawIcon(s.dc(), 0, 0, LoadCursorA(0, IDC_ARROW)));
  // Painting over the cursor makes the later check of (0, 0) speak for the refused calls alone.
  s.Fill(RGB(0, 255, 0));
  // A valid handle of another kind, to be refused just like 0.
  HBRUSH not_icon = CreateSolidBrush(0);
  EXPECT_FALSE(DrawIcon(s.dc(), 0, 0, not_icon));
  EXPECT_FALSE(DrawIcon(s.dc(), 0, 0, 0));
  DeleteObject(not_icon);
  EXPECT_EQ(s.At(0, 0), RGB(0, 255, 0));
  EXPECT_FALSE(DrawIcon(0, 0, 0, LoadIconA(0, IDI_APPLICATION)));
}

}  // namespace
