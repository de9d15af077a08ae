// The text tool's new texts and the Font command's selection font.
#include "base/formedit/form_fonts.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/tests/formedit_fixture.h"
#include "base/forms/box_record.h"
#include "core/textedit/in_place_edit.h"

#include <cstring>

namespace {

FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

class TextAndFont : public FormEditTest {};

TEST_F(TextAndFont, AClickWithTheTextToolStartsASelfSizingText) {
  QELGlobalHandle form = FreshForm(1);
  FormWindowRecord* record = PushFormWindow(window_);
  // The last coordinate check compares the object's bottom with the raw click point, so ruler
  // snapping must not be able to move that point.
  record->rulers.snap = 0;
  POINT at{QELXVirtual(100), QELYVirtual(100)};
  // The queue holds just the press point and no movement, so the text tool makes its own square at
  // the point instead of taking a dragged rectangle.
  QueueDrag({at});
  MouseDownInForm(window_, at, form, kToolText, 0, 0, 0);
  // The window's record names the form on screen, which can differ from the handle passed in if
  // adding the text made the form grow. It has to be read before the record is popped.
  QELGlobalHandle shown = record->form;
  PopFormWindow(record);
  EXPECT_TRUE(QELEditTextActive());
  FormRecord* f = Lock(shown);
  ASSERT_EQ(f->count, 1);
  EXPECT_EQ(FormObjAt(f, 0)->kind, kObjText);
  EXPECT_EQ(FormObjAt(f, 0)->coords.bottom, at.y) << "the click's square ends at the point";
  QELGlobalUnlock(shown);
  EndInPlaceTextEdit();
  RECT r{0, 0, 100, 100};
  // The test plays the part of the browse layer here. The click started a self-sizing edit, so the
  // 50 by 20 pixels given must become the object's size in virtual units, counted from its left
  // top corner.
  FinishTextObject(shown, QELEditTextFromStr("Hello", &r, 0, 0), 0, 0, 50, 20);
  f = Lock(shown);
  FormObject* text = FormObjAt(f, 0);
  EXPECT_EQ(text->coords.right - text->coords.left, QELXVirtual(50));
  EXPECT_EQ(text->coords.bottom - text->coords.top, QELYVirtual(20));
  EXPECT_TRUE(text->flags & kObjModified);
  QELGlobalUnlock(shown);
}

TEST_F(TextAndFont, ANewTextInAFullFormGrowsTheWindowsForm) {
  QELGlobalHandle form = FreshForm(1);
  Add(form, kObjLine, {0, 0, 10, 10});
  Add(form, kObjLine, {20, 0, 30, 10});
  FormWindowRecord* record = PushFormWindow(window_);
  POINT at{QELXVirtual(100), QELYVirtual(100)};
  QueueDrag({at});
  QELGlobalHandle after = MouseDownInForm(window_, at, form, kToolText, 0, 0, 0);
  // The mouse handler has to return the handle the window now shows, because a caller that kept
  // the old one would go on with a form that has been replaced.
  EXPECT_EQ(after, record->form);
  QELGlobalHandle shown = record->form;
  PopFormWindow(record);
  EndInPlaceTextEdit();
  // The form holds the two lines and the new text at this point, so removing the edited text must
  // bring the count back from 3 to 2 and leave the lines alone.
  DeleteEditedTextObject(shown);
  FormRecord* f = Lock(shown);
  EXPECT_EQ(f->count, 2);
  QELGlobalUnlock(shown);
}

TEST_F(TextAndFont, AnEmptyTextIsRemoved) {
  QELGlobalHandle form = FreshForm(1);
  FormWindowRecord* record = PushFormWindow(window_);
  POINT at{QELXVirtual(100), QELYVirtual(100)};
  QueueDrag({at});
  MouseDownInForm(window_, at, form, kToolText, 0, 0, 0);
  QELGlobalHandle shown = record->form;
  PopFormWindow(record);
  EndInPlaceTextEdit();
  DeleteEditedTextObject(shown);
  FormRecord* f = Lock(shown);
  EXPECT_EQ(f->count, 0);
  // Removing the object counts as a change to the form, although the form is as empty as it was
  // before the click.
  EXPECT_TRUE(f->flags & kFormModified);
  QELGlobalUnlock(shown);
}

TEST_F(TextAndFont, ALabelTakesTheFontAndTheBoxDataKeepsItsOwn) {
  QELGlobalHandle form = FreshForm(1);
  int32_t i = Add(form, kObjBox, {0, 0, 1440, 720});
  FormRecord* f = Lock(form);
  FormObject* box = FormObjAt(f, i);
  RECT r{0, 0, 400, 100};
  EditTextHandle label = QELEditTextFromStr("Name", &r, 0, 0);
  QELEditTextRestyleFromHdl(label, "Arial", 140, 63, 0);
  SetBoxLabel(box, label);
  SetBoxFont(box, 1, 100, 1, 0, 1, "Courier New");
  // The label part is marked and the data part is not, so the font command must reach the label's
  // text and pass over the font in the display block.
  box->flags |= kObjSelected | kObjLabelSelected;
  QELGlobalUnlock(form);

  FormFont font{};
  uint32_t align = 0;
  GetSelectionFont(form, &font, &align);
  EXPECT_STREQ(font.face, "Arial");
  EXPECT_EQ(font.size, 140);

  FormFont chosen{};
  std::strcpy(chosen.face, "Times New Roman");
  chosen.size = 200;
  chosen.styleMask = 63;
  EXPECT_EQ(ApplyFontToSelection(form, &chosen, 0x1 | 0x4), 1);
  // The box is looked up again by its index after the command, since the pointer taken earlier
  // belongs to a lock that has ended.
  f = Lock(form);
  box = FormObjAt(f, i);
  char face[40] = "";
  int32_t size = 0;
  int32_t style = 0;
  GetBoxFont(box, face, &size, &style);
  EXPECT_STREQ(face, "Courier New") << "the data area was not selected";
  EXPECT_EQ(size, 100);
  FormFont now{};
  uint8_t mask = 0;
  uint8_t bits = 0;
  QELEditTextGetStyleFromHdl(GetBoxLabel(box), now.face, &now.size, &mask, &bits);
  EXPECT_STREQ(now.face, "Times New Roman");
  EXPECT_EQ(now.size, 200);
  EXPECT_TRUE(f->flags & kFormModified);
  QELGlobalUnlock(form);
}

}  // namespace
