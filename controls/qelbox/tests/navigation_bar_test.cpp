// The navigation bar: size classes, layout kinds, the counter text, the
// buttons' enable mask and the area it takes from the box.
#include "controls/qelbox/navigation_bar.h"

#include "platform/controls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The width and height are those of the whole window, frame and caption included, so the client
// area is smaller; tests that need exact edges ask GetClientRect. The caller destroys the window.
HWND Parent(int width, int height) {
  return CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, 0, 0, 0, nullptr);
}

// The largest button size that fits the thickness wins, out of 16, 14 and 12 pixels: 15 is too
// thin for 16, so it gets class 1, and 11 fits none, which gives class -1 and a refused layout.
// The room of 1000 keeps length from deciding.
TEST(NavigationBar, ThicknessPicksTheButtonSize) {
  struct Case {
    int thickness, sizeClass;
    bool fits;
  } cases[] = {{17, 0, true}, {16, 0, true}, {15, 1, true}, {14, 1, true}, {13, 2, true}, {12, 2, true},
               {11, -1, false}};
  for (const Case& c : cases) {
    // A new bar for each case, so the class read below can't be left over from the case before.
    CNavigationBar bar;
    EXPECT_EQ(bar.LayoutBar(3, c.thickness, 1000, 1000), c.fits) << c.thickness;
    EXPECT_EQ(bar.sizeClass(), c.sizeClass) << c.thickness;
  }
}

// LayoutBar only measures here: it needs neither a parent nor CreateBar, and kind and strip sizes
// can be read straight after it.
TEST(NavigationBar, RoomDecidesBetweenAFullBarAndButtonsOnly) {
  CNavigationBar bar;
  ASSERT_TRUE(bar.LayoutBar(3, 17, 1000, 50));
  EXPECT_EQ(bar.kind(), 1);
  EXPECT_GT(bar.counterWidthForTest(), 0);
  // Four 16-pixel buttons give 4 * 16 - 5 = 59 pixels; a full bar adds the counter and the record
  // field to that.
  EXPECT_EQ(bar.StripWidth(), 4 * 16 - 5 + bar.counterWidthForTest() + bar.recordFieldWidthForTest());
  EXPECT_EQ(bar.StripHeight(), 14);
  // Too short for counter and field but room for the buttons.
  ASSERT_TRUE(bar.LayoutBar(3, 17, 4 * 16 - 4, 50));
  EXPECT_EQ(bar.kind(), 2);
  EXPECT_EQ(bar.recordFieldWidthForTest(), 0);
  EXPECT_EQ(bar.StripWidth(), 4 * 16 - 5);
  // The room must exceed the strip by a pixel: 60 was accepted above for a strip of 59, while 59
  // is refused.
  EXPECT_FALSE(bar.LayoutBar(3, 17, 4 * 16 - 5, 50));
  // A vertical bar never has the field or counter.
  ASSERT_TRUE(bar.LayoutBar(9, 13, 1000, 1000));
  EXPECT_EQ(bar.kind(), 2);
  EXPECT_EQ(bar.StripWidth(), 10);
  EXPECT_EQ(bar.StripHeight(), 4 * 12 - 5);
  // Style 0 means no bar, so even ample room is refused.
  EXPECT_FALSE(bar.LayoutBar(0, 17, 1000, 1000));
}

TEST(NavigationBar, CounterButtonsAndAreaOnABox) {
  HWND parent = Parent(300, 120);
  CNavigationBar bar;
  // The parent has to be set before CreateBar, which makes the bar's child windows in it.
  bar.SetParent(parent);
  ASSERT_TRUE(bar.CreateBar(3, 17));
  EXPECT_EQ(bar.kind(), 1);
  EXPECT_NE(bar.recordFieldForTest(), HWND(0));
  // A count of -1 stands for not known, while 0 is a real count and is shown as a number.
  bar.SetRecordCount(-1);
  EXPECT_EQ(bar.counterTextForTest(), "of Unknown");
  bar.SetRecordCount(0);
  EXPECT_EQ(bar.counterTextForTest(), "of 0");
  bar.SetRecordCount(42);
  bar.SetRecordNumber(7);
  EXPECT_EQ(bar.GetTypedNumber(), 7);
  // The mask holds one bit per button: 9 is 8 + 1, so exactly two are enabled, and 15 further down
  // enables all four.
  bar.EnableButtons(9);
  EXPECT_TRUE(bar.ButtonEnabledForTest(CNavigationBar::kNext));
  EXPECT_TRUE(bar.ButtonEnabledForTest(CNavigationBar::kLast));
  EXPECT_FALSE(bar.ButtonEnabledForTest(CNavigationBar::kFirst));
  EXPECT_FALSE(bar.ButtonEnabledForTest(CNavigationBar::kPrevious));
  // A bottom bar takes its strip from the bottom; the vertical scroll bar
  // stops above it.
  RECT client;
  GetClientRect(parent, &client);
  // TakeArea shrinks the rectangle it is given, so it works on a copy and client stays whole for
  // the comparisons.
  RECT content = client;
  bar.TakeArea(&content);
  // The strip is 14 high but takes only 13 rows from the content. The scroll bar's bottom below
  // comes to the same line: client.bottom + 1 - 14.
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
  // The bar goes before its parent, since destroying the parent would take the child windows with
  // it and leave the bar holding dead handles.
  bar.DestroyBar();
  DestroyWindow(parent);
}

// Two orientations, three sizes, three states and four buttons make 72 combinations, just as many
// as the ids from 215 to 286. The range check alone would let two share an id; the tables in the
// next test rule that out.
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
          // MakeBitmap hands the bitmap over to its caller, so each one is deleted here.
          DeleteObject(bitmap);
        }
  EXPECT_EQ(CNavigationBar::MakeBitmap(300), HBITMAP(0));
  EXPECT_EQ(CNavigationBar::BitmapId(true, 0, 0, CNavigationBar::kFirst), 218);
  EXPECT_EQ(CNavigationBar::BitmapId(false, 2, 2, CNavigationBar::kLast), 271);
}

// The image of every button by orientation, size and state: the bitmap
// resources the bar draws.
TEST(NavigationBar, EachButtonTakesItsImageByOrientationSizeAndState) {
  // first, previous, next, last; rows: up, down, disabled per size 16, 14, 12.
  const int horizontal[3][3][4] = {{{218, 217, 216, 215}, {223, 226, 225, 224}, {231, 230, 229, 228}},
                                   {{240, 249, 246, 243}, {241, 250, 247, 244}, {242, 251, 248, 245}},
                                   {{219, 220, 222, 221}, {232, 238, 236, 234}, {233, 239, 237, 235}}};
  // Indexed by size, state and button like the table above. The ids follow no formula and the two
  // ranges interleave: 227 is a vertical image amid horizontal ones, so every entry is spelled
  // out.
  const int vertical[3][3][4] = {{{227, 252, 253, 269}, {255, 261, 259, 257}, {256, 262, 260, 258}},
                                 {{263, 282, 275, 270}, {268, 286, 280, 273}, {266, 284, 278, 272}},
                                 {{264, 281, 276, 254}, {267, 285, 279, 274}, {265, 283, 277, 271}}};
  // Maps a table column to its button; the order must match the columns of both tables.
  const CNavigationBar::Button buttons[4] = {CNavigationBar::kFirst, CNavigationBar::kPrevious,
                                             CNavigationBar::kNext, CNavigationBar::kLast};
  for (int size = 0; size < 3; ++size)
    for (int image = 0; image < 3; ++image)
      for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(CNavigationBar::BitmapId(true, size, image, buttons[b]), horizontal[size][image][b])
            << "horizontal " << size << " " << image << " " << b;
        EXPECT_EQ(CNavigationBar::BitmapId(false, size, image, buttons[b]), vertical[size][image][b])
            << "vertical " << size << " " << image << " " << b;
      }
}

// Where each style puts the bar: its edge flags, and the first button's
// corner in the box (bar length L = 4 s - 4 + counter + record field).
TEST(NavigationBar, EachStyleStartsItsButtonsAtItsCorner) {
  // Indexed by style. Styles 1 and 3 share their flags, as do 2 and 9, and each pair also shares a
  // starting corner below. Style 0 and the out-of-range 11 give no flags.
  const uint32_t flags[11] = {0, 0x06, 0x30, 0x06, 0x0C, 0x03, 0x09, 0x60, 0xC0, 0x30, 0x90};
  for (int32_t style = 0; style <= 10; ++style) EXPECT_EQ(CNavigationBar::StyleFlags(style), flags[style]) << style;
  EXPECT_EQ(CNavigationBar::StyleFlags(11), 0u);
  // Must agree with the thickness of 17 passed to CreateBar, which selects 16-pixel buttons.
  const int s = 16;
  for (int32_t style = 1; style <= 10; ++style) {
    HWND parent = Parent(400, 200);
    RECT R;
    GetClientRect(parent, &R);
    CNavigationBar bar;
    bar.SetParent(parent);
    ASSERT_TRUE(bar.CreateBar(style, 17)) << style;
    // Read after CreateBar, because the layout settles how wide the counter and record field are.
    const int L = 4 * s - 4 + bar.counterWidthForTest() + bar.recordFieldWidthForTest();
    POINT expected{};
    switch (style) {
      // The bar overhangs the client area by one pixel: with a bottom of 160, a button starts at
      // 145 and ends at 161.
      case 1: case 3: expected = POINT{R.left - 1, R.bottom - s + 1}; break;
      case 2: case 5: case 9: expected = POINT{R.left - 1, R.top - 1}; break;
      // The first button is at the left end even in a right-aligned bar, so its corner lies a
      // whole bar length back from the right edge.
      case 4: expected = POINT{R.right - L, R.bottom - s + 1}; break;
      case 6: expected = POINT{R.right - L, R.top - 1}; break;
      case 7: expected = POINT{R.left - 1, R.bottom - L}; break;
      case 8: expected = POINT{R.right - s + 1, R.bottom - L}; break;
      // Only style 10 gets here.
      default: expected = POINT{R.right - s + 1, R.top - 1}; break;
    }
    HWND first = GetDlgItem(parent, 997);
    ASSERT_NE(first, HWND(0)) << style;
    RECT at;
    // GetWindowRect answers in screen coordinates, while the expected corner is in the parent's
    // client coordinates.
    GetWindowRect(first, &at);
    POINT corner{at.left, at.top};
    ScreenToClient(parent, &corner);
    EXPECT_EQ(corner.x, expected.x) << style;
    EXPECT_EQ(corner.y, expected.y) << style;
    bar.DestroyBar();
    DestroyWindow(parent);
  }
}

}  // namespace
