// Forms and their objects: capacity and growth, the trigger form table
// under copies, compaction, locks and copies of boxes.
#include "base/forms/tests/forms_fixture.h"

#include "core/styledtext/edit_text.h"

namespace {

// Tests how forms hold, grow, copy, compact and free their objects, and how the print layout code
// follows from the forms per page. Most tests make a form through the fixture, lock it to reach
// its record, and unlock it before a call that takes the handle. The fixture keeps the handles in
// forms_, so a test that replaces or frees a form itself has to update that list.
TEST_F(FormsTest, AFormOfCapacityZeroTakesOneObjectBeforeItGrows) {
  QELGlobalHandle form = NewForm(0);
  FormRecord* record = Lock(form);
  EXPECT_NE(AddBox(record), nullptr);
  EXPECT_EQ(record->count, 1);
  QELGlobalUnlock(form);

  QELGlobalHandle grown = GrowForm(form, 1);
  ASSERT_NE(grown, 0u);
  // Growing may return another handle, so the fixture's list must follow or it would later free
  // the old one.
  forms_.back() = grown;
  record = Lock(grown);
  // The form asked for with 0 had one place, and growing by 1 makes it 2.
  EXPECT_EQ(record->capacity, 2);
  QELGlobalUnlock(grown);
}

TEST_F(FormsTest, ABoxOrTableWithoutDataIsRefused) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  RECT rect{0, 0, 10, 10};
  int32_t index = -1;
  EXPECT_EQ(AddFormObj(record, kObjBox, &rect, &index, 0), nullptr);
  EXPECT_EQ(AddFormObj(record, kObjTable, &rect, &index, 0), nullptr);
  EXPECT_EQ(record->count, 0);
  FormObject* line = AddFormObj(record, kObjLine, &rect, &index, 0);
  ASSERT_NE(line, nullptr);
  // The id is 1 because the two refused calls used up no id.
  EXPECT_EQ(line->id, 1);
  EXPECT_EQ(line->flags, kObjModified);
  EXPECT_TRUE(record->flags & kFormModified);
  QELGlobalUnlock(form);
}

// A copy carries its source's number: growing or freeing the copy must
// leave the source's entry in the trigger form table alone.
TEST_F(FormsTest, ACopySharingTheNumberNeverTakesOrDropsTheSourcesEntry) {
  QELGlobalHandle source = NewForm(1);
  FormRecord* record = Lock(source);
  AddBox(record);
  // The second box fits although the form was asked for with 1: a form takes one object more than
  // the number given.
  AddBox(record);
  int32_t number = record->number;
  QELGlobalUnlock(source);
  ASSERT_EQ(formtest::FormOf(number), source);

  QELGlobalHandle copy = DuplicateForm(source);
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(formtest::NumberOf(copy), number);
  EXPECT_EQ(formtest::FormOf(number), source);
  record = Lock(copy);
  EXPECT_EQ(record->count, 2);
  QELGlobalUnlock(copy);
  // Growing can give the copy a new handle. If the table were updated by number alone, the entry
  // would now point at the copy.
  copy = GrowForm(copy, 10);
  EXPECT_EQ(formtest::FormOf(number), source);

  // The copy goes first, while the source still needs its entry; only freeing the source
  // afterwards empties it.
  EXPECT_EQ(FreeForm(copy), 1);
  EXPECT_EQ(formtest::FormOf(number), source);
  EXPECT_EQ(FreeForm(source), 1);
  // The source was freed by hand, so the list is cleared to keep the fixture from freeing it
  // again.
  forms_.clear();
  EXPECT_EQ(formtest::FormOf(number), 0u);
}

TEST_F(FormsTest, CompactingDropsRemovedObjectsAndClosesTheSequence) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  RECT rect{0, 0, 10, 10};
  int32_t index = -1;
  for (int k = 0; k < 4; ++k) AddFormObj(record, kObjLine, &rect, &index, 0);
  // The removed object is also the current one, so compaction has to drop the current index as
  // well.
  FormObjAt(record, 1)->flags |= kObjRemoved | kObjCurrent;
  record->current = 1;
  record->lastTouched = 3;
  CompactForm(record);
  ASSERT_EQ(record->count, 3);
  EXPECT_EQ(FormObjAt(record, 0)->id, 1);
  EXPECT_EQ(FormObjAt(record, 1)->id, 3);
  EXPECT_EQ(FormObjAt(record, 2)->id, 4);
  EXPECT_EQ(FormObjAt(record, 1)->sequence, 1);
  EXPECT_EQ(FormObjAt(record, 2)->sequence, 2);
  // Objects behind the gap move down by one, so index 3 becomes 2. Ids stay as they were, 1, 3 and
  // 4, while the sequence is closed to 0, 1, 2.
  EXPECT_EQ(record->lastTouched, 2);
  EXPECT_EQ(record->current, -1);
  QELGlobalUnlock(form);
}

// Locks nest: only the outermost pair locks and unlocks the block.
TEST_F(FormsTest, ObjectLocksNest) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* box = AddBox(record);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(LockFormObj(box), 1);
  BoxRecord* first = box->box;
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(LockFormObj(box), 1);
  EXPECT_EQ(box->box, first);
  EXPECT_EQ(box->lockCount, 2);
  // The count falls from 2 to 1 here, so the pointer stays; the second unlock brings it to 0 and
  // empties it.
  EXPECT_EQ(UnlockFormObj(box), 1);
  EXPECT_EQ(box->box, first);
  EXPECT_EQ(UnlockFormObj(box), 1);
  EXPECT_EQ(box->box, nullptr);
  EXPECT_EQ(box->lockCount, 0);

  // A line without data cannot be locked; a text with data counts its
  // locks but keeps both block pointers empty.
  RECT rect{0, 0, 10, 10};
  int32_t index = -1;
  FormObject* line = AddFormObj(record, kObjLine, &rect, &index, 0);
  EXPECT_EQ(LockFormObj(line), 0);
  RECT textRect{0, 0, 100, 100};
  FormObject* text = AddFormObj(record, kObjText, &rect, &index, QELEditTextFromStr("x", &textRect, 0, 0));
  EXPECT_EQ(LockFormObj(text), 1);
  EXPECT_EQ(text->lockCount, 1);
  EXPECT_EQ(text->box, nullptr);
  EXPECT_EQ(text->table, nullptr);
  UnlockFormObj(text);
  QELGlobalUnlock(form);
}

TEST_F(FormsTest, CopyingABoxAndFreeingTheCopyLeavesTheSourceWhole) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* box = AddBox(record);
  RECT rect{0, 0, 500, 100};
  SetBoxLabel(box, QELEditTextFromStr("Label", &rect, 0, 0));
  SetBoxFloatBlock(box, NewFloatingBlock());
  SetBoxName(box, "alias");
  // The copy lives on the stack and belongs to no form, so the test has to free its data itself.
  FormObject copy{};
  ASSERT_EQ(CopyFormObj(&copy, box), 1);
  EXPECT_NE(copy.data, box->data);
  // Label and floating block need handles of their own. With shared ones, freeing the copy would
  // take them away from the source.
  EXPECT_NE(GetBoxLabel(&copy), GetBoxLabel(box));
  EXPECT_NE(GetBoxFloatBlock(&copy), GetBoxFloatBlock(box));
  FreeFormObjData(&copy);
  EXPECT_EQ(copy.data, 0u);
  char text[64] = {};
  QELEditTextToStr(GetBoxLabel(box), text, sizeof text);
  EXPECT_STREQ(text, "Label");
  char name[kObjNameMax + 1];
  GetBoxName(box, name);
  EXPECT_STREQ(name, "alias");
  EXPECT_NE(GetBoxFloatBlock(box), 0u);
  QELGlobalUnlock(form);
}

TEST_F(FormsTest, AnEmptyLabelRemovesTheLabel) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* box = AddBox(record);
  RECT rect{0, 0, 500, 100};
  EditTextHandle label = QELEditTextFromStr("Label", &rect, 0, 0);
  SetBoxLabel(box, label);
  // A setter that freed the old label before storing the new one would keep a freed handle here.
  SetBoxLabel(box, label);  // the same text again is kept
  EXPECT_EQ(GetBoxLabel(box), label);
  // The text handle itself is not 0; it is the empty content that makes the box drop its label.
  SetBoxLabel(box, QELEditTextFromStr("", &rect, 0, 0));
  EXPECT_EQ(GetBoxLabel(box), 0u);
  QELGlobalUnlock(form);
}

struct FormsPerPageCase {
  int32_t across, down;
  int32_t code, storedAcross, storedDown;
};

// The code is chosen from the numbers as passed, before they are raised to at least 1: 1 x 1 gives
// 20, but -1 x -1 gives 22 although it is stored as 1 x 1 too. Only 0 x 0 is stored as zeros, with
// code 21.
TEST(PrintLayout, FormsPerPageGiveTheLayoutCode) {
  const FormsPerPageCase cases[] = {
      {0, 0, 21, 0, 0}, {1, 1, 20, 1, 1}, {0, 3, 22, 1, 3}, {-1, -1, 22, 1, 1}, {2, 3, 22, 2, 3},
  };
  for (const FormsPerPageCase& c : cases) {
    SetPrintFormsPerPage(7, c.across, c.down);
    const PrintLayoutState* state = GetPrintLayoutState();
    EXPECT_EQ(state->layoutCode, c.code) << c.across << " x " << c.down;
    EXPECT_EQ(state->formsAcross, c.storedAcross) << c.across << " x " << c.down;
    EXPECT_EQ(state->formsDown, c.storedDown) << c.across << " x " << c.down;
  }
}

}  // namespace
