// Edit selections, focus, short texts and the default button.
#include "core/controls/tests/control_dialog_fixture.h"

namespace {

using EditSelectionTest = ControlDialogTest;

// Positions count from 0 and the end is exclusive: 0 to 6 covers "hello " with its blank, so the
// delete leaves "world". Selecting the whole text then reads back as 0 to 5, the length of what
// remains.
TEST_F(EditSelectionTest, SelectionsAreSetReadAndDeleted) {
  SetDlgItemTextA(record_->window, kEdit, "hello world");
  // Setting a range also moves the focus to the field, which the next check relies on.
  QELSetDlgItemTextSelectRange(record_, kEdit, 0, 6);
  EXPECT_EQ(GetFocus(), Control(kEdit));
  // Both start at -1 because 0 is an expected result, so a call that wrote nothing would show.
  int32_t start = -1;
  int32_t end = -1;
  QELGetDlgItemTextSelectRange(record_, kEdit, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 6);
  QELDeleteDlgItemTextSelect(record_, kEdit);
  char text[32] = {0};
  GetDlgItemTextA(record_->window, kEdit, text, sizeof text);
  EXPECT_STREQ(text, "world");
  QELSetDlgItemTextSelect(record_, kEdit);
  QELGetDlgItemTextSelectRange(record_, kEdit, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  QELSetDlgItemFocus(record_, kOther);
  EXPECT_EQ(GetFocus(), Control(kOther));
  // A missing control gives an empty selection.
  QELGetDlgItemTextSelectRange(record_, 999, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
}

// One call sets the field's text limit and returns whether the text already fills it. With six
// characters, a limit of 10 gives 0, while 6 and 3 both give 1.
TEST_F(EditSelectionTest, LengthCheckLimitsAndReportsAFullLine) {
  SetDlgItemTextA(record_->window, kEdit, "abcdef");
  EXPECT_EQ(QELCheckItemLength(record_, kEdit, 10), 0);
  EXPECT_EQ(SendMessageA(Control(kEdit), EM_GETLIMITTEXT, 0, 0), 10);
  EXPECT_EQ(QELCheckItemLength(record_, kEdit, 6), 1);
  EXPECT_EQ(QELCheckItemLength(record_, kEdit, 3), 1);
  EXPECT_EQ(QELCheckItemLength(record_, 999, 3), 0);
}

TEST_F(EditSelectionTest, ShortTextsTakeTheDialogWindow) {
  QELSendDlgItemText(record_->window, kEdit, "abcdef");
  // Filling the array with 'x' means the terminator has to come from the call: "abcdef" is cut to
  // three characters plus the zero.
  char text[4] = {'x', 'x', 'x', 'x'};
  QELGetDlgItemShortText(record_->window, kEdit, text);
  EXPECT_STREQ(text, "abc");
  QELGetDlgItemShortText(record_->window, 999, text);
  EXPECT_STREQ(text, "");
  QELSetControlText(record_, kLabel, "1.5");
  GetDlgItemTextA(record_->window, kLabel, text, sizeof text);
  EXPECT_STREQ(text, "1.5");
  EnableWindow(Control(kOther), FALSE);
  QELEnableDlgItemArea(record_->window, kOther);
  EXPECT_TRUE(IsWindowEnabled(Control(kOther)));
}

TEST_F(EditSelectionTest, DefaultButtonMovesWithItsStyle) {
  QELSetDlgItemDefPushButton(record_, kOther);
  LRESULT current = SendMessageA(record_->window, DM_GETDEFID, 0, 0);
  EXPECT_EQ(HIWORD(current), DC_HASDEFID);
  EXPECT_EQ(LOWORD(current), kOther);
  // The button type is a number in the low style bits, not a single flag, so it is masked out
  // before comparing.
  EXPECT_EQ(GetWindowLongA(Control(kOther), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(Control(IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  // A null record must simply be survived; the call returning is the whole check.
  QELSetDlgItemDefPushButton(nullptr, IDOK);
}

}  // namespace
