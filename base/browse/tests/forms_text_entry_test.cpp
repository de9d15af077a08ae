// Text typed in Forms mode, as the user types it: a free text made with
// the text tool keeps what was typed when the tool changes, an emptied one
// leaves the form, and the text tool on a table box edits the column label
// under the mouse without taking the next free text for it.
#include "base/formedit/object_commands.h"
#include "base/forms/box_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/tests/form_window_driver.h"
#include "core/styledtext/edit_text.h"
#include "core/textedit/in_place_edit.h"

#include <string>

namespace {

class FormsTextEntry : public FormWindowDriver {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    ASSERT_NE(OpenSample(), nullptr);
    EmptyFormInFormsMode();
    ASSERT_EQ(Objects(), 0);
    if (GetMenuState(GetMenu(QELGetFrameHandle()), 1029, MF_BYCOMMAND) & MF_CHECKED) Menu(1029);
  }
  POINT Corner() {
    FormWindowRecord r = Record();
    return POINT{r.toolPaletteRect.right + 60, r.modeButtonRect.bottom + 60};
  }
  static std::string TextOf(EditTextHandle text) {
    if (text == 0) return "<null>";
    char buffer[256] = "";
    QELEditTextToStr(text, buffer, sizeof buffer);
    return buffer;
  }
  // The text of the n-th free text object, "<null>" without data.
  std::string FreeText(int32_t n = 0) {
    std::string text = "<none>";
    WithForm([&](FormRecord* form) {
      for (int32_t i = 0; i < form->count; ++i) {
        FormObject* o = FormObjAt(form, i);
        if (o->kind != kObjText || n-- != 0) continue;
        text = TextOf(o->data);
        break;
      }
    });
    return text;
  }
  void Type(const char* text) {
    VokaAgentTypeText(text);
    Pump();
  }
  static constexpr int32_t kTextTool = kToolText - 1;
  static constexpr int32_t kTableTool = kToolTable - 1;
  static constexpr int32_t kSelectTool = kToolSelect - 1;
};

TEST_F(FormsTextEntry, AFreeTextKeepsWhatWasTypedAndAnEmptyOneGoes) {
  POINT at = Corner();
  Tool(kTextTool);
  Click(at);
  ASSERT_TRUE(QELEditTextActive());
  Type("Hello");
  Tool(kSelectTool);
  EXPECT_FALSE(QELEditTextActive());
  ASSERT_EQ(Objects(kObjText), 1);
  EXPECT_EQ(FreeText(), "Hello");

  // Edited again with the text tool, the text stays in its object.
  Tool(kTextTool);
  RECT r = DeviceRect(Coords(kObjText));
  Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  ASSERT_TRUE(QELEditTextActive());
  Tool(kSelectTool);
  ASSERT_EQ(Objects(kObjText), 1);
  EXPECT_EQ(FreeText(), "Hello");

  // A new text left empty is taken off the form.
  Tool(kTextTool);
  Click(POINT{at.x + 200, at.y + 200});
  ASSERT_TRUE(QELEditTextActive());
  Tool(kSelectTool);
  EXPECT_EQ(Objects(kObjText), 1);
}

TEST_F(FormsTextEntry, TheTextToolOnATableEditsTheColumnLabel) {
  POINT at = Corner();
  Tool(kTableTool);
  Drag(at, POINT{at.x + 300, at.y + 150});
  ASSERT_EQ(Objects(kObjTable), 1);
  RECT header{};
  WithForm([&](FormRecord* form) {
    for (int32_t i = 0; i < form->count; ++i)
      if (FormObjAt(form, i)->kind == kObjTable) GetColumnHeaderRect(FormObjAt(form, i), 0, &header);
  });
  RECT device = DeviceRect(header);
  Tool(kTextTool);
  Click(POINT{(device.left + device.right) / 2, (device.top + device.bottom) / 2});
  ASSERT_TRUE(QELEditTextActive()) << "the column label's editor opens";
  Type("Lot");
  Tool(kSelectTool);
  std::string label;
  WithForm([&](FormRecord* form) {
    for (int32_t i = 0; i < form->count; ++i)
      if (FormObjAt(form, i)->kind == kObjTable) label = TextOf(GetColumnLabel(FormObjAt(form, i), 0));
  });
  EXPECT_EQ(label, "Lot");

  // The next free text is a text of its own, not the table's label.
  Tool(kTextTool);
  Click(POINT{at.x, at.y + 300});
  Type("Free");
  Tool(kSelectTool);
  EXPECT_EQ(FreeText(), "Free");
  WithForm([&](FormRecord* form) {
    for (int32_t i = 0; i < form->count; ++i)
      if (FormObjAt(form, i)->kind == kObjTable) label = TextOf(GetColumnLabel(FormObjAt(form, i), 0));
  });
  EXPECT_EQ(label, "Lot");
}

// Tab from a label's editor goes on to the next box's label, by sequence.
TEST_F(FormsTextEntry, TabWalksFromLabelToLabel) {
  POINT at = Corner();
  Tool(kToolBox - 1);
  Drag(at, POINT{at.x + 200, at.y + 60});
  Tool(kToolBox - 1);
  Drag(POINT{at.x, at.y + 120}, POINT{at.x + 200, at.y + 180});
  ASSERT_EQ(Objects(kObjBox), 2);
  Tool(kTextTool);
  RECT first = DeviceRect(Coords(kObjBox, 0));
  Click(POINT{(first.left + first.right) / 2, (first.top + first.bottom) / 2});
  ASSERT_TRUE(QELEditTextActive());
  Type("One");
  // Tab in the editor, which has the focus.
  VokaAgentKey(VK_TAB, true);
  VokaAgentKey(VK_TAB, false);
  Pump();
  ASSERT_TRUE(QELEditTextActive()) << "the next label's editor";
  Type("Two");
  Tool(kSelectTool);
  std::string labels[2];
  for (int32_t n = 0; n < 2; ++n) {
    WithForm([&](FormRecord* form) {
      int32_t seen = 0;
      for (int32_t i = 0; i < form->count; ++i) {
        FormObject* o = FormObjAt(form, i);
        if (o->kind != kObjBox || seen++ != n) continue;
        LockFormObj(o);
        labels[n] = TextOf(o->box->label);
        UnlockFormObj(o);
      }
    });
  }
  EXPECT_EQ(labels[0], "One");
  EXPECT_EQ(labels[1], "Two");
}

}  // namespace
