// Dialog controls named by record and id.
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/locale/locale_settings.h"

#include <climits>
#include <cstring>

namespace {

// Texts and states are put into the controls of a small dialog, and the framework's readers are
// checked for both their answer and what they leave in the caller's variable or buffer. Much of it
// concerns failure: unknown ids, text that is only partly a number, and buffers too short for an
// entry. List box entries are numbered from 0 and combo box entries from 1, so the two sets of
// calls can't share an index. The last test works on the scroll arithmetic, for which it builds
// the events itself.
constexpr uint16_t kControls = 720;

class DialogControlsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    record_ = QELModelessDialogBox(nullptr, kControls, RecordingCallback);
    ASSERT_NE(record_, nullptr);
  }
  void TearDown() override {
    QELEndModelessDialog(record_);
    FrameworkTest::TearDown();
  }
  TestDialogResource template_{kControls,
                               "Controls",
                               {{"Edit", "", 301, ES_AUTOHSCROLL, 4, 4, 80, 12},
                                {"ListBox", "", 302, WS_VSCROLL, 4, 20, 80, 40},
                                {"ComboBox", "", 303, CBS_DROPDOWNLIST, 4, 64, 80, 60},
                                {"Button", "Check", 304, BS_3STATE, 90, 4, 50, 12},
                                {"Edit", "", 305, ES_MULTILINE, 90, 20, 60, 30}},
                               160,
                               130};
  QELWindowRecord* record_ = nullptr;
};

TEST_F(DialogControlsTest, NumbersReadWholeOrNotAtAll) {
  // The answer tells whether the text counts as a number, but the value is stored even when it
  // does not: "12abc" answers 0 and leaves 12, and too many digits leave LONG_MAX. A space ends
  // the number without spoiling it, so "1 2" reads as 1.
  struct Case {
    const char* text;
    int32_t answer;
    long value;
  } cases[] = {{"42", 1, 42}, {"1 2", 1, 1}, {"12abc", 0, 12}, {"abc", 0, 0}, {"-7", 1, -7},
               {"99999999999999999999", 0, LONG_MAX}};
  for (const Case& c : cases) {
    SetDlgItemTextA(record_->window, 301, c.text);
    // Set afresh to a value no case expects, so a reader that stored nothing would be noticed.
    long value = -99;
    EXPECT_EQ(QELGetDlgItemLong(record_, 301, &value), c.answer) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  SetDlgItemTextA(record_->window, 301, "");
  long untouched = 5;
  // Empty text differs from bad text: here the variable is not written at all.
  EXPECT_EQ(QELGetDlgItemLong(record_, 301, &untouched), 0);
  EXPECT_EQ(untouched, 5);
  double d = 0;
  QELSetDlgItemDouble(record_, 301, 2.5, 2);
  EXPECT_EQ(QELGetDlgItemDouble(record_, 301, &d), 1);
  EXPECT_DOUBLE_EQ(d, 2.5);
  SetDlgItemTextA(record_->window, 301, "2.5x");
  EXPECT_EQ(QELGetDlgItemDouble(record_, 301, &d), 0);
  int32_t i = 0;
  SetDlgItemTextA(record_->window, 301, "letters");
  EXPECT_EQ(QELGetDlgItemInt(record_, 301, &i), 0);
}

TEST_F(DialogControlsTest, CommaLocaleShowsAndReadsNumbersItsWay) {
  WriteProfileString("Intl", "sDecimal", ",");
  // The number format is held by the framework, so a change to the profile shows only after it is
  // read again.
  QELReadNumberFormat();
  QELSetDlgItemDouble(record_, 301, 2.5, 2);
  char shown[16] = {0};
  GetDlgItemTextA(record_->window, 301, shown, sizeof shown);
  EXPECT_STREQ(shown, "2,50");
  double d = 0;
  EXPECT_EQ(QELGetDlgItemDouble(record_, 301, &d), 1);
  EXPECT_DOUBLE_EQ(d, 2.5);
  // Not a number as a whole: not converted, read up to the comma.
  SetDlgItemTextA(record_->window, 301, "2,5x");
  EXPECT_EQ(QELGetDlgItemDouble(record_, 301, &d), 0);
  EXPECT_DOUBLE_EQ(d, 2.0);
  // A null value removes the entry, and the second reading puts the usual format back for whatever
  // runs next.
  WriteProfileString("Intl", "sDecimal", nullptr);
  QELReadNumberFormat();
}

TEST_F(DialogControlsTest, UnknownControlsDoNothing) {
  char buffer[8] = "keep";
  long value = 3;
  EXPECT_EQ(QELGetDlgItemText(record_, 999, buffer, 7), 0);
  EXPECT_EQ(QELGetDlgItemLong(record_, 999, &value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(QELLBoxGetContents(record_, 999, 0, buffer, sizeof buffer), 0);
  // Failure is -1 here and not 0 as in the calls above, so callers cannot test them all alike.
  EXPECT_EQ(QELComboBoxGetSelectedString(record_, 999, buffer, 4), -1);
  EXPECT_EQ(QELIsValidControlID(record_, 999), 0);
  EXPECT_EQ(QELIsValidControlID(nullptr, 301), 0);
  RECT rect{1, 2, 3, 4};
  EXPECT_EQ(QELGetDlgItemRect(nullptr, 301, &rect), 0);
  // The rectangle is cleared even though the call fails; its right side was 3 before.
  EXPECT_EQ(rect.right, 0);
  QELCheckBox(record_, 999, 1);
  QELEnableControl(record_, 999);
  QELLBoxClearList(record_, 999);
}

TEST_F(DialogControlsTest, ReadTextsLoseTheirCarriageReturns) {
  SetDlgItemTextA(record_->window, 305, "one\r\ntwo");
  char buffer[32] = {0};
  EXPECT_GT(QELGetDlgItemText2(record_, 305, buffer, 31), 0);
  EXPECT_STREQ(buffer, "one\ntwo");
}

TEST_F(DialogControlsTest, ListEntriesNeverOverrunTheBuffer) {
  EXPECT_EQ(QELLBoxAddString(record_, 302, "a rather long entry of the list"), 1);
  EXPECT_EQ(QELLBoxGetCurrent(record_, 302), 0);
  EXPECT_EQ(QELLBoxAddString(record_, 302, "short"), 1);
  char buffer[12];
  std::memset(buffer, 'x', sizeof buffer);
  char guard[4] = {'g', 'g', 'g', 0};
  // The size includes the closing zero: 8 bytes take the seven characters of "a rathe" and the
  // zero, and the byte at index 8 keeps its x.
  EXPECT_EQ(QELLBoxGetContents(record_, 302, 0, buffer, 8), 1);
  EXPECT_STREQ(buffer, "a rathe");
  EXPECT_EQ(buffer[8], 'x');
  EXPECT_STREQ(guard, "ggg");
  EXPECT_EQ(QELLBoxGetContents(record_, 302, 1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "short");
  EXPECT_EQ(QELLBoxGetContents(record_, 302, 5, buffer, sizeof buffer), 0);
  EXPECT_EQ(QELLBoxDeleteEntry(record_, 302, 0), 1);
  EXPECT_EQ(QELLBoxGetTotal(record_, 302), 1);
  EXPECT_EQ(QELLBoxClearList(record_, 302), 1);
  EXPECT_EQ(QELLBoxGetTotal(record_, 302), 0);
}

TEST_F(DialogControlsTest, ComboSelectionIsCopiedWithinItsLength) {
  // Place -1 appends, 1 is the first entry and 0 also puts the text in front. The order ends as
  // zeroth, first, second, last, which is why "second" is later found at 3 and "last" at 4.
  EXPECT_EQ(QELComboBoxInsertStringAt(record_, 303, "second", -1), 1);
  EXPECT_EQ(QELComboBoxInsertStringAt(record_, 303, "first", 1), 1);
  EXPECT_EQ(QELComboBoxInsertStringAt(record_, 303, "zeroth", 0), 1);
  EXPECT_EQ(QELComboBoxInsertStringAt(record_, 303, "last", -1), 1);
  EXPECT_EQ(QELComboBoxFindString(record_, 303, "zeroth"), 1);
  EXPECT_EQ(QELComboBoxFindString(record_, 303, "last"), 4);
  EXPECT_EQ(QELComboBoxFindString(record_, 303, "none"), 0);
  EXPECT_EQ(QELComboBoxSelectString(record_, 303, "second"), 1);
  EXPECT_EQ(QELComboBoxGetCurrent(record_, 303), 3);
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  // Unlike the list box call, the length leaves out the closing zero: 4 copies four characters and
  // writes a fifth byte, so a buffer needs one byte more than the length passed.
  EXPECT_EQ(QELComboBoxGetSelectedString(record_, 303, buffer, 4), 4);
  EXPECT_STREQ(buffer, "seco");
  EXPECT_EQ(buffer[5], 'x');
  EXPECT_EQ(QELComboBoxGetSelectedString(record_, 303, buffer, 10), 6);
  EXPECT_STREQ(buffer, "second");
  EXPECT_EQ(QELComboBoxGetSelectedString(record_, 303, nullptr, 10), -1);
  // Choosing entry 0 leaves the box with no selection.
  EXPECT_EQ(QELComboBoxSetCurrent(record_, 303, 0), 0);
  EXPECT_EQ(QELComboBoxGetCurrent(record_, 303), 0);
  EXPECT_EQ(QELComboBoxGetSelectedString(record_, 303, buffer, 3), -1);
  // With nothing selected the call answers -1 and still writes to the buffer: as many spaces as
  // the length asked for, then the zero.
  EXPECT_STREQ(buffer, "   ");
  EXPECT_EQ(QELComboBoxDeleteEntry(record_, 303, 1), 1);
  EXPECT_EQ(QELComboBoxGetTotal(record_, 303), 3);
  EXPECT_EQ(QELComboBoxClearList(record_, 303), 1);
}

TEST_F(DialogControlsTest, CheckBoxesKeepThreeStates) {
  QELCheckBox(record_, 304, 2);
  EXPECT_EQ(QELIsCheckBoxChecked(record_, 304), 2);
  // Style 5 is BS_3STATE, as in the template. Changing it to 0, a plain push button, also makes
  // the check state read as 0.
  EXPECT_EQ(QELCheckBoxGetStyle(record_, 304), 5);
  QELCheckBoxSetStyle(record_, 304, 0);
  EXPECT_EQ(QELIsCheckBoxChecked(record_, 304), 0);
  EXPECT_EQ(QELCheckBoxGetStyle(record_, 304), 0);
  QELDisableControl(record_, 304);
  EXPECT_EQ(QELIsControlEnabled(record_, 304), 0);
  QELToggleControl(record_, 304, 1);
  EXPECT_EQ(QELIsControlEnabled(record_, 304), 1);
}

// At most 39 characters are read: a 38-character number whole, a longer
// text cut after its 39th character.
TEST_F(DialogControlsTest, NumbersAreReadFromTheFirst39Characters) {
  HWND dialog = record_->window;
  // The field is made as a child of the dialog with an id of its own, so the readers find it
  // through the record like a control of the template.
  HWND field = CreateWindowExA(0, "Edit", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 100, 20, dialog,
                               static_cast<HMENU>(931), 0, nullptr);
  ASSERT_NE(field, 0u);
  double d = 0;
  SetWindowTextA(field, "0.000000000000000000000000000000000001");  // 38 characters
  EXPECT_EQ(QELGetDlgItemDouble(record_, 931, &d), 1);
  EXPECT_DOUBLE_EQ(d, 1e-36);
  SetWindowTextA(field, "0.00000000000000000000000000000000000012345");
  EXPECT_EQ(QELGetDlgItemDouble(record_, 931, &d), 1);
  // The cut falls after "0." and 37 decimals, so the 1 is the last digit read and 2345 is lost.
  // The answer is still 1: a shortened number is not reported.
  EXPECT_DOUBLE_EQ(d, 1e-37);
  long n = 0;
  SetWindowTextA(field, "000000000000000000000000000000000001234");  // 39 characters
  EXPECT_EQ(QELGetDlgItemLong(record_, 931, &n), 1);
  EXPECT_EQ(n, 1234);
  SetWindowTextA(field, "0000000000000000000000000000000000000123");  // 40: the 3 is cut
  EXPECT_EQ(QELGetDlgItemLong(record_, 931, &n), 1);
  EXPECT_EQ(n, 12);
  DestroyWindow(field);
}

TEST_F(DialogControlsTest, ScrollPositionsAreClampedAndNeedTheBar) {
  // The flag tells that the window has a vertical bar; without it the position comes back
  // unchanged, as the last check shows.
  record_->flags |= kQELVScroll;
  QELEvent event{record_, WM_VSCROLL, SB_LINEDOWN, 0};
  // The arguments after the event are position, step, line, page, lowest and highest. One line
  // down gives 10 + 5 = 15, which is held to the highest, 12.
  EXPECT_EQ(QELAdjustScroll(&event, 10, 1, 5, 50, 0, 12), 12);
  event.wparam = SB_PAGEUP;
  // A page up would give 10 - 50 = -40, which is held to 0.
  EXPECT_EQ(QELAdjustScroll(&event, 10, 1, 5, 50, 0, 100), 0);
  // The thumb's position travels in the high word of wparam and replaces the old position.
  event.wparam = MAKEWPARAM(SB_THUMBPOSITION, 33);
  EXPECT_EQ(QELAdjustScroll(&event, 10, 1, 5, 50, 0, 100), 33);
  event.wparam = 100;
  EXPECT_EQ(QELAdjustScroll(&event, 10, 3, 5, 50, 0, 100), 13);
  // Each request code by its own rule (position 40, step 3, line 5, page 20).
  const struct {
    WPARAM code;
    int32_t expected;
  } codes[] = {{SB_LINEUP, 35}, {SB_LINEDOWN, 45}, {SB_PAGEUP, 20}, {SB_PAGEDOWN, 60}, {SB_TOP, 0},
               {SB_BOTTOM, 100}, {99, 37},       {100, 43},       {98, 40},        {101, 40}};
  // Codes 99 and 100 move by the step, to 40 - 3 = 37 and 40 + 3 = 43, while their neighbours 98
  // and 101 are not requests and leave 40 as it was.
  for (const auto& c : codes) {
    event.wparam = c.code;
    EXPECT_EQ(QELAdjustScroll(&event, 40, 3, 5, 20, 0, 100), c.expected) << c.code;
  }
  record_->flags &= ~kQELVScroll;
  event.wparam = SB_LINEDOWN;
  EXPECT_EQ(QELAdjustScroll(&event, 10, 1, 5, 50, 0, 100), 10);
}

}  // namespace
