// List boxes: the horizontal extent follows the entries.
#include "core/controls/tests/control_dialog_fixture.h"

namespace {

using ListBoxTest = ControlDialogTest;

LRESULT Extent(HWND list) { return SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0); }

// The expected widths are measured first, with the control's own text measure, so the test holds
// no pixel counts that depend on a font.
TEST_F(ListBoxTest, ExtentWidensOnInsertAndShrinksOnDelete) {
  const char* wide = "a much wider entry than the others";
  int32_t short_extent = QELLBoxGetStringExtent(record_, kList, "short");
  int32_t wide_extent = QELLBoxGetStringExtent(record_, kList, wide);
  ASSERT_GT(short_extent, 0);
  ASSERT_GT(wide_extent, short_extent);
  EXPECT_EQ(QELLBoxAddString(record_, kList, "short"), 1);
  EXPECT_EQ(Extent(Control(kList)), short_extent);
  EXPECT_EQ(QELLBoxInsertString(record_, kList, 0, wide), 1);
  EXPECT_EQ(Extent(Control(kList)), wide_extent);
  // Index -1 appends, as in LB_INSERTSTRING. The narrow "x" must not pull the extent down from the
  // wide entry's.
  EXPECT_EQ(QELLBoxInsertString(record_, kList, -1, "x"), 1);
  EXPECT_EQ(Extent(Control(kList)), wide_extent);
  EXPECT_EQ(QELLBoxGetMaxExtent(record_, kList), wide_extent);
  // Entry 0 is the wide one. "short" and "x" remain, so the extent drops to the wider of those
  // two.
  EXPECT_EQ(QELLBoxDeleteEntry(record_, kList, 0), 1);
  EXPECT_EQ(Extent(Control(kList)), short_extent);
  // Two entries are left, so index 7 names none and the call returns 0.
  EXPECT_EQ(QELLBoxDeleteEntry(record_, kList, 7), 0);
  EXPECT_EQ(QELLBoxClearList(record_, kList), 1);
  EXPECT_EQ(Extent(Control(kList)), 0);
  EXPECT_EQ(QELLBoxGetStringExtent(record_, 999, "short"), 0);
}

TEST_F(ListBoxTest, ReplaceKeepsThePlace) {
  QELLBoxAddString(record_, kList, "one");
  QELLBoxAddString(record_, kList, "two");
  QELLBoxAddString(record_, kList, "three");
  EXPECT_EQ(QELLBoxReplaceItem(record_, kList, 1, "TWO"), 1);
  char text[16];
  ASSERT_EQ(QELLBoxGetContents(record_, kList, 1, text, sizeof text), 1);
  EXPECT_STREQ(text, "TWO");
  EXPECT_EQ(QELLBoxGetTotal(record_, kList), 3);
  // With three entries, index 5 is refused, and the unchanged total shows that "none" was not
  // appended instead.
  EXPECT_EQ(QELLBoxReplaceItem(record_, kList, 5, "none"), 0);
  EXPECT_EQ(QELLBoxGetTotal(record_, kList), 3);
  // These calls have no result to compare; they are run with redrawing turned off and then on
  // again.
  QELLBoxRedraw(record_, kList, 0);
  QELLBoxRedraw(record_, kList, 1);
  QELLBoxUpdate(record_, kList);
}

}  // namespace
