// The navigation bar: size classes, layout kinds, the counter text, the
// buttons' enable mask and the area it takes from the box.
#include "controls/qelbox/navigation_bar.h"

#include "platform/controls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

HWND Parent(int width, int height) {
  return CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, 0, 0, 0, nullptr);
}

TEST(NavigationBar, ThicknessPicksTheButtonSize) {
  struct Case {
    int thickness, sizeClass;
    bool fits;
  } cases[] = {{17, 0, true}, {16, 0, true}, {15, 1, true}, {14, 1, true}, {13, 2, true}, {12, 2, true},
               {11, -1, false}};
  for (const Case& c : cases) {
    CNavigationBar bar;
    EXPECT_EQ(bar.LayoutBar(3, c.thickness, 1000, 1000), c.fits) << c.thickness;
    EXPECT_EQ(bar.sizeClass(), c.sizeClass) << c.thickness;
  }
}

TEST(NavigationBar, RoomDecidesBetweenAFullBarAndButtonsOnly) {
  CNavigationBar bar;
  ASSERT_TRUE(bar.LayoutBar(3, 17, 1000, 50));
  EXPECT_EQ(bar.kind(), 1);
  EXPECT_GT(bar.counterWidthForTest(), 0);
  EXPECT_EQ(bar.StripWidth(), 4 * 16 - 5 + bar.counterWidthForTest() + bar.recordFieldWidthForTest());
  EXPECT_EQ(bar.StripHeight(), 14);
  // Too short for counter and field but room for the buttons.
  ASSERT_TRUE(bar.LayoutBar(3, 17, 4 * 16 - 4, 50));
  EXPECT_EQ(bar.kind(), 2);
  EXPECT_EQ(bar.recordFieldWidthForTest(), 0);
  EXPECT_EQ(bar.StripWidth(), 4 * 16 - 5);
  EXPECT_FALSE(bar.LayoutBar(3, 17, 4 * 16 - 5, 50));
  // A vertical bar never has the field or counter.
  ASSERT_TRUE(bar.LayoutBar(9, 13, 1000, 1000));
  EXPECT_EQ(bar.kind(), 2);
  EXPECT_EQ(bar.StripWidth(), 10);
  EXPECT_EQ(bar.StripHeight(), 4 * 12 - 5);
  EXPECT_FALSE(bar.LayoutBar(0, 17, 1000, 1000));
}

TEST(NavigationBar, CounterButtonsAndAreaOnABox) {
  HWND parent = Parent(300, 120);
  CNavigationBar bar;
  bar.SetParent(parent);
  ASSERT_TRUE(bar.CreateBar(3, 17));
  EXPECT_EQ(bar.kind(), 1);
  EXPECT_NE(bar.recordFieldForTest(), HWND(0));
  bar.SetRecordCount(-1);
  EXPECT_EQ(bar.counterTextForTest(), "of Unknown");
  bar.SetRecordCount(0);
  EXPECT_EQ(bar.counterTextForTest(), "of 0");
  bar.SetRecordCount(42);
  bar.SetRecordNumber(7);
  EXPECT_EQ(bar.GetTypedNumber(), 7);
  bar.EnableButtons(9);
  EXPECT_TRUE(bar.ButtonEnabledForTest(CNavigationBar::kNext));
  EXPECT_TRUE(bar.ButtonEnabledForTest(CNavigationBar::kLast));
  EXPECT_FALSE(bar.ButtonEnabledForTest(CNavigationBar::kFirst));
  EXPECT_FALSE(bar.ButtonEnabledForTest(CNavigationBar::kPrevious));
  // A bottom bar takes its strip from the bottom; the vertical scroll bar
  // stops above it.
  RECT client;
  GetClientRect(parent, &client);
  RECT content = client;
  bar.TakeArea(&content);
  EXPECT_EQ(content.bottom, client.bottom - (bar.StripHeight() - 1));
  EXPECT_TRUE(bar.CoversEdge(false));
  EXPECT_FALSE(bar.CoversEdge(true));
  RECT vertical;
  bar.VerticalScrollBarRect(client, &vertical);
  EXPECT_EQ(vertical.bottom, client.bottom + 1 - bar.StripHeight());
  EXPECT_FALSE(bar.CreateBar(3, 17));  // made once
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
    bar.EnableButtons(15);
    RedrawWindow(parent, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(VokaWriteWindowPng(parent, (std::string(keep) + "/navigation-bar.png").c_str()));
  }
  bar.DestroyBar();
  DestroyWindow(parent);
}

TEST(NavigationBar, EveryButtonImageIsDrawn) {
  for (bool horizontal : {true, false})
    for (int size = 0; size < 3; ++size)
      for (int image = 0; image < 3; ++image)
        for (auto b : {CNavigationBar::kNext, CNavigationBar::kPrevious, CNavigationBar::kFirst, CNavigationBar::kLast}) {
          const int id = CNavigationBar::BitmapId(horizontal, size, image, b);
          ASSERT_GE(id, 215);
          ASSERT_LE(id, 286);
          HBITMAP bitmap = CNavigationBar::MakeBitmap(id);
          ASSERT_NE(bitmap, HBITMAP(0)) << id;
          BITMAP info{};
          GetObjectA(bitmap, sizeof info, &info);
          EXPECT_EQ(info.bmWidth, CNavigationBar::ButtonSize(size));
          DeleteObject(bitmap);
        }
  EXPECT_EQ(CNavigationBar::MakeBitmap(300), HBITMAP(0));
  EXPECT_EQ(CNavigationBar::BitmapId(true, 0, 0, CNavigationBar::kFirst), 218);
  EXPECT_EQ(CNavigationBar::BitmapId(false, 2, 2, CNavigationBar::kLast), 271);
}

}  // namespace
