// The button a program marks in a sketch window's button list.
#include "sketch/tools/window_button_mark.h"

#include "core/controls/button_lists.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowButtonMark, AMarkedButtonIsRecordedAndJoinsThePaletteArea) {
  EXPECT_EQ(GetWindowButtonMark(), -1) << "no window";
  TestSketchWindow window;
  SketchWindowData* d = window.data();
  d->paletteRect = RECT{0, 0, 30, 400};
  d->buttonList = QELCreateButtonList(2);
  d->buttonList = QELAddTextButton(d->buttonList, 24, 20, POINT{40, 4}, 0, 77, 0, 0, 102, "M", 0);
  ASSERT_GE(QELFindButtonNumberFromId(d->buttonList, 77), 0);
  RECT button{};
  QELGetButtonRect(d->buttonList, QELFindButtonNumberFromId(d->buttonList, 77), &button);
  ASSERT_GT(button.right, 30);

  // A button the list does not hold, or another window selector, changes
  // nothing.
  EXPECT_EQ(SetWindowButtonMark(0, 78), 0);
  EXPECT_EQ(SetWindowButtonMark(2, 77), 0);
  EXPECT_EQ(GetWindowButtonMark(), 0);
  EXPECT_EQ(d->paletteRect.right, 30);

  EXPECT_EQ(SetWindowButtonMark(1, 77), 1);
  EXPECT_EQ(GetWindowButtonMark(), 77);
  EXPECT_EQ(d->paletteRect.left, 0);
  EXPECT_EQ(d->paletteRect.right, button.right);
  EXPECT_EQ(d->paletteRect.bottom, 400);
  QELFreeButtonList(d->buttonList);
  d->buttonList = 0;
}

}  // namespace
