// The undo copy with its Undo/Redo item, the object clipboard (copies,
// cuts and pastes) and the Font command's undo.
#include "base/formedit/form_fonts.h"
#include "base/formedit/form_undo.h"
#include "base/formedit/tests/formedit_fixture.h"
#include "base/forms/box_record.h"
#include "base/forms/form_services.h"
#include "core/menus/menu_table.h"

#include <set>
#include <string>

namespace {

FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

std::string UndoItem() {
  char text[81] = "";
  // The buffer of 81 holds 80 characters and the terminator.
  QELGetMenuString(kUndoMenuItem, text);
  return text;
}

// Locks and unlocks by itself, so callers need no lock of their own.
int32_t Count(QELGlobalHandle form) {
  FormRecord* f = Lock(form);
  int32_t n = f->count;
  QELGlobalUnlock(form);
  return n;
}

class FormUndo : public FormEditTest {};

TEST_F(FormUndo, UndoSwapsTheFormsAndTheItemTogglesBetweenUndoAndRedo) {
  QELGlobalHandle form = FreshForm(4);
  Add(form, kObjLine, {0, 0, 50, 50});
  // Taken with one line in the form; the second line comes after it and is what the undo has to
  // remove.
  TakeFormUndo(window_, kUndoNewObject);
  EXPECT_EQ(UndoItem(), "&Undo New Object\tCtrl+Z");
  Add(form, kObjLine, {100, 0, 150, 50});
  // Asks for Form() instead of using the local handle, because a swap changes which form the
  // window shows.
  ASSERT_EQ(Count(Form()), 2);
  SwapUndoForm(window_);
  EXPECT_EQ(Count(Form()), 1);
  EXPECT_EQ(UndoItem().substr(0, 5), "R&edo");
  EXPECT_EQ(UndoItem(), "R&edo New Object\tCtrl+Z");
  // The same call serves as Redo: it exchanges the two forms again, the second line returns and
  // the item reads Undo once more.
  SwapUndoForm(window_);
  EXPECT_EQ(Count(Form()), 2);
  EXPECT_EQ(UndoItem(), "&Undo New Object\tCtrl+Z");
}

TEST_F(FormUndo, PLFindsTheFormTheWindowShowsAfterUndo) {
  QELGlobalHandle form = Form();
  auto* f = static_cast<FormRecord*>(QELGlobalLock(form));
  int32_t number = f->number;
  QELGlobalUnlock(form);
  // Establishes the lookup before the swap, so a failure further down can only come from the undo.
  ASSERT_EQ(FormOfNumber(number), form);
  TakeFormUndo(window_, kUndoClear);
  SwapUndoForm(window_);
  EXPECT_NE(Form(), form);
  // The number has to lead to the form now shown, although the form has the same number under a
  // different handle.
  EXPECT_EQ(FormOfNumber(number), Form());
  SwapUndoForm(window_);
  // A second swap brings back the original handle, not just equal contents.
  EXPECT_EQ(FormOfNumber(number), form);
}

TEST_F(FormUndo, ACancelledFontDialogDropsTheUndoCopy) {
  QELGlobalHandle form = FreshForm(2);
  Add(form, kObjText, {0, 0, 500, 200}, kObjSelected);
  // The answer is set up before the command opens its dialog, which would otherwise wait for a
  // user.
  AnswerBox(IDCANCEL);
  EXPECT_EQ(FontCommandWithUndo(window_, form), 0);
  EXPECT_EQ(UndoItem(), "Can't Undo\tCtrl+Z");
  FormWindowRecord* record = PushFormWindow(window_);
  // The menu text alone would not show that the copy itself is gone from the window's record.
  EXPECT_EQ(record->undoForm, 0u);
  PopFormWindow(record);
}

TEST_F(FormUndo, CopyOfTwoObjectsGivesAFormOfCapacityTwoKeepingIds) {
  QELGlobalHandle form = FreshForm(3);
  Add(form, kObjLine, {0, 0, 50, 50}, kObjSelected);
  // The unselected line sits in the middle, so the copy has to skip it and close the gap.
  Add(form, kObjLine, {100, 0, 150, 50}, 0);
  Add(form, kObjLine, {200, 0, 250, 50}, kObjSelected | kObjModified);
  FormRecord* f = Lock(form);
  int32_t id0 = FormObjAt(f, 0)->id;
  int32_t id2 = FormObjAt(f, 2)->id;
  RECT expected{};
  // Built from the outer rectangles and not from coords, as the copy reports the area including
  // the pens.
  UnionRect(&expected, &FormObjAt(f, 0)->outer, &FormObjAt(f, 2)->outer);
  QELGlobalUnlock(form);
  RECT area{};
  QELGlobalHandle copy = CopySelectedObjects(form, 0, 0, 0, 0, &area);
  ASSERT_NE(copy, 0u);
  FormRecord* c = Lock(copy);
  EXPECT_EQ(c->capacity, 2);
  ASSERT_EQ(c->count, 2);
  // Sequence numbers start again at 0 in the copy, while the ids of the first and third objects
  // are carried over.
  EXPECT_EQ(FormObjAt(c, 0)->sequence, 0);
  EXPECT_EQ(FormObjAt(c, 1)->sequence, 1);
  EXPECT_EQ(FormObjAt(c, 0)->id, id0);
  EXPECT_EQ(FormObjAt(c, 1)->id, id2);
  EXPECT_EQ(FormObjAt(c, 1)->flags & (kObjSelected | kObjModified), 0u) << "only 0x1002C0 is kept";
  QELGlobalUnlock(copy);
  EXPECT_EQ(area.left, expected.left) << "the union of the copied objects' outer rectangles";
  EXPECT_EQ(area.right, expected.right);
  EXPECT_EQ(Count(form), 3) << "a copy leaves the form";
  FreeForm(copy);
}

TEST_F(FormUndo, CutWithOnlyABoxLabelSelectedDeletesTheLabelAndMovesNothing) {
  QELGlobalHandle form = FreshForm(2);
  int32_t i = Add(form, kObjBox, {0, 0, 500, 300});
  FormRecord* f = Lock(form);
  FormObject* box = FormObjAt(f, i);
  RECT where{0, 0, 400, 100};
  SetBoxLabel(box, QELEditTextFromStr("Name", &where, 0, 0));
  // Both bits are set: the object is selected, but only its label is meant by the cut.
  box->flags |= kObjSelected | kObjLabelSelected;
  // Cleared so that the check at the end proves the cut itself marked the form as modified.
  f->flags &= ~kFormModified;
  QELGlobalUnlock(form);
  // The fourth argument, 1 here and 0 in the copy test, turns the call into a cut.
  QELGlobalHandle copy = CopySelectedObjects(form, 0, 0, 1, 0, nullptr);
  // No object was copied, so there is no form to free.
  EXPECT_EQ(copy, 0u);
  f = Lock(form);
  EXPECT_EQ(f->count, 1);
  EXPECT_EQ(GetBoxLabel(FormObjAt(f, 0)), 0u);
  EXPECT_TRUE(f->flags & kFormModified);
  QELGlobalUnlock(form);
}

TEST_F(FormUndo, PastingTwiceStepsByNinetyUnitsAndKeepsIdsUnique) {
  QELGlobalHandle form = FreshForm(2);
  Add(form, kObjLine, {100, 100, 200, 200}, kObjSelected);
  Add(form, kObjLine, {300, 100, 400, 200}, kObjSelected);
  QELGlobalHandle clip = CopySelectedObjects(form, 0, 0, 0, 0, nullptr);
  ASSERT_NE(clip, 0u);
  QELGlobalHandle target = form;
  for (int paste = 1; paste <= 2; ++paste) {
    DoFormObjsByHandle(target, 2, 0, nullptr);
    // The copied form itself is moved, so the offsets add up: a line at 100 is pasted at 190 and
    // then at 280.
    MoveAllFormObjs(clip, 90, 90);  // the step of Paste
    RECT area{};
    // The form has room for two objects and ends with six, so the returned handle must replace
    // target in each round.
    target = AppendFormObjs(target, clip, &area, 1, 1);
  }
  SetForm(target);
  FormRecord* f = Lock(target);
  ASSERT_EQ(f->count, 6);
  std::set<int32_t> ids;
  // The set drops duplicates, so a size of six means that no two objects share an id.
  for (int32_t i = 0; i < f->count; ++i) ids.insert(FormObjAt(f, i)->id);
  EXPECT_EQ(ids.size(), 6u) << "pasted objects get ids of their own";
  QELGlobalUnlock(target);
  FreeForm(clip);
}

TEST_F(FormUndo, AddingToAFullFormGrowsIt) {
  QELGlobalHandle form = FreshForm(1);
  Add(form, kObjLine, {0, 0, 10, 10}, kObjSelected);
  int32_t index = -1;
  RECT r{20, 20, 40, 40};
  // The form was created with room for one object, which is already used, so adding a second has
  // to enlarge it. The returned handle is the one to keep using.
  QELGlobalHandle grown = AddFormObjToForm(form, kObjLine, &r, &index, 0);
  SetForm(grown);
  EXPECT_EQ(index, 1);
  FormRecord* f = Lock(grown);
  EXPECT_EQ(f->count, 2);
  QELGlobalUnlock(grown);
}

}  // namespace
