#include "converter/fylgar32/menu_marks.h"

#include <gtest/gtest.h>

namespace {

HWND MakeWindow(HMENU menu) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "FyMarksTest";
  RegisterClassA(&wc);
  return CreateWindowA("FyMarksTest", "marks", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, menu, 0,
                       nullptr);
}

// The marks land on the item named, inside a drop-down, and set and clear
// again; other items keep theirs.
TEST(MenuMarks, SetAndClearTheNamedItemOnly) {
  HMENU bar = CreateMenu();
  HMENU options = CreatePopupMenu();
  AppendMenuA(options, MF_STRING, 101, "Clean &all");
  AppendMenuA(options, MF_STRING | MF_CHECKED, 102, "Keep &H");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(options), "&Options");
  HWND main = MakeWindow(bar);
  ASSERT_NE(main, static_cast<HWND>(0));

  struct Step {
    int id, checked;
    UINT want101, want102;
  } steps[] = {{101, 1, MF_CHECKED, MF_CHECKED},
               {102, 0, MF_CHECKED, 0},
               {101, 0, 0, 0},
               {101, 3, MF_CHECKED, 0}};  // any non-zero flag marks
  for (const Step& s : steps) {
    FyCheckMenuItem(main, s.id, s.checked);
    FyRedrawMenuBar(main);
    EXPECT_EQ(GetMenuState(bar, 101, MF_BYCOMMAND) & MF_CHECKED, s.want101) << s.id;
    EXPECT_EQ(GetMenuState(bar, 102, MF_BYCOMMAND) & MF_CHECKED, s.want102) << s.id;
  }
  DestroyWindow(main);
}

// A window without a menu, or none at all, is left alone without a fault.
TEST(MenuMarks, NoMenuOrNoWindowIsHarmless) {
  HWND bare = MakeWindow(0);
  FyCheckMenuItem(bare, 101, 1);
  FyRedrawMenuBar(bare);
  FyCheckMenuItem(0, 101, 1);
  FyRedrawMenuBar(0);
  EXPECT_EQ(GetMenu(bare), static_cast<HMENU>(0));
  DestroyWindow(bare);
}

}  // namespace
