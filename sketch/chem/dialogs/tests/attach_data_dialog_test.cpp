// The Attach Data dialog with the data tool, driven as a user would: the
// field list arrives from the database program, objects are highlighted,
// a click makes the data S-group, and Done, Cancel, Escape, Undo or
// another tool end the attachment; the agent answers the messages.
#include "core/memory/global_handle.h"
#include "core/controls/combo_boxes.h"
#include "core/controls/dialog_controls.h"
#include "core/styledtext/edit_text.h"
#include "core/textedit/text_edit.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/attach_selection.h"
#include "sketch/chem/dialogs/data_page.h"
#include "sketch/chem/dialogs/sgroup_field_list.h"
#include "sketch/chem/dialogs/tests/agent_messages.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/undo.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/tools/object_commands_menu.h"
#include "sketch/tools/palette.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The two step markers as the dialog's template places them: read there,
// not through the program's own names, so a marker drawn into another
// control is seen missing.
constexpr int32_t kStep1Frame = 1834, kStep2Frame = 1835;
// The name box, the field type shown and the query operator list, as the
// template numbers them.
constexpr int32_t kNameBox = 19968, kTypeShown = 1831, kOperatorList = 5888;

QELGlobalHandle Block(const std::string& text) {
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(text.size() + 1));
  std::memcpy(QELGlobalLock(h), text.c_str(), text.size() + 1);
  QELGlobalUnlock(h);
  return h;
}

std::string Field(const std::string& name, const std::string& type, const std::string& units = "") {
  return name + "\n" + type + "\n\n\n" + units + "\n";
}

int32_t CountOfType(Sketch* s, int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].rec && !(s->items[i].flags & kItemDeleted) && s->items[i].type == type) ++n;
    n += CountOfType(GetObjChildSketch(s, i), type);
  }
  return n;
}

class AttachData : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    AgentMessages().clear();
    Sketch* s = NewSketch(32);
    c_ = AddChain(s, 4);
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    window_ = std::make_unique<TestSketchWindow>(s);
    window_->data()->toolId = kDataTool;
    SetPLWindowSlotForTest(kPLFirstWindowID, window_->record());
    SetFieldListText(Block(Field("mp", "REAL", "deg C") + Field("bp", "REAL", "deg C") + Field("name", "TEXT")));
    SetAttachOpenedByMenu(0);
  }
  void TearDown() override {
    CloseAttachDataDialog(0, 0);
    EndBlink();
    FreeUndoSnapshot();
    FreeWindowFieldTable(&window_->data()->fieldTable);
    SetPLWindowSlotForTest(kPLFirstWindowID, nullptr);
    window_.reset();
    SetDataDefaults(nullptr);
    // The dialog keeps the last field for the session; the next test opens
    // it as the session's first opening would.
    SgroupAttributes fresh{};
    fresh.data = GetDefaultDataAttributes()->data;
    StoreAttachRecord(&fresh);
    SetAttachOpenedByMenu(1);
    SetAttachStep(1);
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  Sketch* S() { return GetWindowSketch(window_->record()); }
  HWND Dialog() { return GetAttachDataDialog() ? GetAttachDataDialog()->window : 0; }
  std::string Text(int32_t id) {
    char t[128] = {};
    GetDlgItemTextA(Dialog(), id, t, sizeof t);
    return t;
  }
  void Command(int32_t id, int32_t code = 0) { SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, code), 0); }
  // The template's Cancel button (1836), clicked as the user does.
  void PressCancel() { SendMessageA(GetDlgItem(Dialog(), 1836), BM_CLICK, 0, 0); }
  void TypeName(const char* name) {
    QELComboBoxSetText(GetAttachDataDialog(), kNameBox, name);
    Command(kNameBox, 5);
  }
  void Choose(int32_t combo, int32_t entry) {
    SendDlgItemMessageA(Dialog(), combo, CB_SETCURSEL, static_cast<WPARAM>(entry - 1), 0);
    Command(combo, 9);
  }
  // Step 1: the data tool highlights the objects to attach to.
  void Highlight(const std::vector<int32_t>& items) {
    uint32_t bit = GetBlinkBit(S(), 1);
    for (int32_t i : items) S()->items[i].flags |= bit;
    StartBlink();
    SetAttachTarget(S(), 2);
  }
  // Step 2: the click in the drawing area makes the current data S-group
  // with the dialog's record and enables Done.
  int32_t Click(const char* value) {
    SgroupAttributes r{};
    GetAttachRecord(&r);
    RECT rc{0, 0, 0, 0};
    Sketch* out = nullptr;
    int32_t g = AttachDataSgroup(S(), GetBlinkFlag(), r.data.fieldName, r.data.fieldType, "",
                                 QELEditTextFromStr(value, &rc, 0, 0), SkRect{0, -400, 200, -300}, 1, &out, 0);
    SetCurrentDataSgroup(out, g);
    SendAttachDataMessage(kAttachDataMessage, 2, 0);
    return g;
  }
  std::string FieldName(int32_t g) {
    char t[40] = {};
    SkGetDataSgroupFieldName(S(), g, t, 32);
    return t;
  }
  // A pixel inside the marker as the screen shows it: the marker's frame
  // control lies over the dialog.
  COLORREF MarkerPixel(int32_t marker) {
    HWND frame = GetDlgItem(Dialog(), marker);
    RECT r{};
    GetClientRect(frame, &r);
    HDC dc = GetDC(frame);
    COLORREF c = GetPixel(dc, r.left + 1, r.top + (r.bottom - r.top) / 2);
    ReleaseDC(frame, dc);
    return c;
  }
  // The dialog painted again, its controls after it.
  void Repaint() {
    RedrawWindow(Dialog(), nullptr, 0, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
  }

  std::vector<int32_t> c_;
  std::unique_ptr<TestSketchWindow> window_;
};

TEST_F(AttachData, TheDataToolOpensTheDialogOnTheFirstSortedField) {
  ASSERT_EQ(AttachDataToolChanged(kDataTool, 1), 1);
  ASSERT_NE(Dialog(), 0u);
  EXPECT_EQ(GetAttachDataWindow(), window_->record());
  EXPECT_EQ(Text(kNameBox), "bp");
  EXPECT_EQ(Text(kTypeShown), "Real Deg c");
  EXPECT_EQ(GetAttachDataAttributesForTest()->data.fieldType, 1);
  EXPECT_EQ(QELComboBoxGetCurrent(GetAttachDataDialog(), kOperatorList), 1);  // "none"
  // The instruction lines are shown by making the dialog 96 pixels taller.
  RECT shown{}, hidden{};
  GetWindowRect(Dialog(), &shown);
  Command(1833, BN_CLICKED);  // the template's "Show instructions:" box
  GetWindowRect(Dialog(), &hidden);
  EXPECT_EQ((shown.bottom - shown.top) - (hidden.bottom - hidden.top), 96);
  EXPECT_EQ(GetAttachDataState()->showInstructions, 0);
  // Another tool closes it.
  SelectTool(window_->record(), 1000, 15);
  EXPECT_EQ(GetAttachDataState(), nullptr);
}

TEST_F(AttachData, HighlightClickAndDoneAttachTheChosenField) {
  AttachDataToolChanged(kDataTool, 1);
  Choose(kNameBox, 2);  // "mp"
  Choose(kOperatorList, 3);  // ">="
  EXPECT_EQ(GetAttachDataAttributesForTest()->data.queryOp, 2);
  Highlight({c_[1], c_[2]});
  EXPECT_EQ(GetAttachStep(), 2);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dialog(), IDOK)));
  EXPECT_EQ(MarkerPixel(kStep2Frame), RGB(0, 0, 0));
  EXPECT_EQ(MarkerPixel(kStep1Frame), RGB(192, 192, 192));
  // The markers stay when the dialog is painted again (uncovered).
  Repaint();
  EXPECT_EQ(MarkerPixel(kStep2Frame), RGB(0, 0, 0));
  int32_t g = Click("120");
  ASSERT_GE(g, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Dialog(), IDOK)));
  // The editor ends: the entry is finished and the field recorded; the
  // dialog stays for the next attachment with its operator back at none.
  SendMessageA(Dialog(), QELM_TEXTENTER, 0, 0);
  EXPECT_EQ(FieldName(g), "mp");
  EXPECT_EQ(HasCurrentDataSgroup(), 0);
  EXPECT_EQ(GetAttachStep(), 1);
  EXPECT_STREQ(GetDefaultDataAttributes()->data.fieldName, "mp");
  EXPECT_EQ(QELComboBoxGetCurrent(GetAttachDataDialog(), kOperatorList), 1);
  EXPECT_EQ(GetAttachDataAttributesForTest()->data.queryOp, 0);
  ASSERT_NE(Dialog(), 0u);
  // Done with targets still highlighted finishes once more and closes.
  Command(IDOK);
  EXPECT_EQ(GetAttachDataState(), nullptr);
  EXPECT_EQ(GetBlinkFlag(), 0u);
  EXPECT_EQ(CountOfType(S(), kObjDataSgroup), 1);
}

TEST_F(AttachData, InvalidNamesKeepTheDialogOnDoneAndEscape) {
  AttachDataToolChanged(kDataTool, 1);
  Highlight({c_[1]});
  Click("1");
  for (const char* bad : {kFieldNamePlaceholder, " "}) {
    for (int32_t button : {IDOK, IDCANCEL}) {
      SCOPED_TRACE(std::string(bad) + (button == IDOK ? " Done" : " Escape"));
      AgentMessages().clear();
      AnswerMessages(1);
      TypeName(bad);
      Command(button);
      ASSERT_EQ(AgentMessages().size(), 1u);
      EXPECT_EQ(AgentMessages()[0], "Please enter a field name.");
      ASSERT_NE(GetAttachDataState(), nullptr);
      EXPECT_EQ(HasCurrentDataSgroup(), 1);
    }
  }
  // A non-interactive close with an invalid name cancels the new one.
  EXPECT_EQ(CloseAttachDataDialog(0, 0), 1);
  EXPECT_EQ(CountOfType(S(), kObjDataSgroup), 0);
}

TEST_F(AttachData, APaletteButtonIsRefusedWhileTheDialogKeepsAnInvalidName) {
  BuildPaletteTable();
  LayoutTopButtonBar(window_->record(), window_->data(), 0);
  CreatePaletteButtons(window_->record(), window_->data());
  window_->data()->toolId = kDataTool;  // the new palette chose its default tool
  AttachDataToolChanged(kDataTool, 1);
  Highlight({c_[1]});
  Click("1");
  AnswerMessages(1);
  TypeName(" ");
  HWND rectangle = GetPaletteButtonWindow(29);
  HandlePaletteChoice(window_->record(), 1003, rectangle);
  EXPECT_EQ(window_->data()->toolId, kDataTool);
  EXPECT_NE(GetAttachDataState(), nullptr);
  // With a valid name the same press closes the dialog and takes the tool.
  TypeName("mp");
  HandlePaletteChoice(window_->record(), 1003, rectangle);
  EXPECT_EQ(window_->data()->toolId, 1003);
  EXPECT_EQ(GetAttachDataState(), nullptr);
  DestroyPaletteButtons();
}

TEST_F(AttachData, ATypedNameJoinsTheListAsUnknown) {
  AttachDataToolChanged(kDataTool, 1);
  Highlight({c_[0]});
  int32_t g = Click("x");
  TypeName("colour");
  SendMessageA(Dialog(), QELM_TEXTENTER, 0, 0);
  EXPECT_EQ(FieldName(g), "colour");
  int32_t i = FindFieldByName("colour");
  ASSERT_GE(i, 0);
  EXPECT_STREQ(GetFieldTypeText(i), "UNKNOWN");
  EXPECT_EQ(FieldKind(i), 2);
  EXPECT_GT(QELComboBoxFindString(GetAttachDataDialog(), kNameBox, "colour"), 0);
}

TEST_F(AttachData, CancelRemovesANewDataSgroupAndRestoresATakenUpOne) {
  AttachDataToolChanged(kDataTool, 1);
  Highlight({c_[1]});
  Click("5");
  EXPECT_EQ(CountOfType(S(), kObjDataSgroup), 1);
  PressCancel();
  EXPECT_EQ(CountOfType(S(), kObjDataSgroup), 0);
  EXPECT_EQ(GetAttachDataState(), nullptr);

  // An existing data S-group taken up for editing gets back its field and
  // value when the edit is cancelled.
  AttachDataToolChanged(kDataTool, 1);
  Choose(kNameBox, 2);  // "mp"
  Highlight({c_[2]});
  int32_t g = Click("77");
  SendMessageA(Dialog(), QELM_TEXTENTER, 0, 0);
  ASSERT_EQ(FieldName(g), "mp");
  SgroupAttributes taken{};
  GetSgroupAttributes(S(), g, &taken, kAttrData);
  SetDataDefaults(&taken);
  EditTextHandle text = 0;
  SkGetDataSgroupValueText(S(), g, &text);
  SaveEditedValueText(text);
  SetCurrentDataSgroup(S(), g);
  SendAttachDataMessage(kAttachDataMessage, 1, 0);  // take up its attributes
  EXPECT_EQ(GetAttachDataState()->editingExisting, 1);
  EXPECT_EQ(Text(kNameBox), "mp");
  SendAttachDataMessage(kAttachDataMessage, 2, 0);
  // The user renames it and types another value, then cancels.
  SkSetDataSgroupFieldName(S(), g, "bp");
  RECT rc{0, 0, 0, 0};
  SkSetDataSgroupValueText(S(), g, QELEditTextFromStr("99", &rc, 0, 0));
  MarkObjChanged(S(), g);
  text = 0;
  PressCancel();
  EXPECT_EQ(FieldName(g), "mp");
  SkGetDataSgroupValueText(S(), g, &text);
  char value[16] = {};
  QELEditTextToStr(text, value, sizeof value);
  EXPECT_STREQ(value, "77");
}

TEST_F(AttachData, UndoDuringAnAttachmentOnlyEndsTheHighlight) {
  AttachDataToolChanged(kDataTool, 1);
  Highlight({c_[1], c_[2]});
  EXPECT_EQ(GetAttachStep(), 2);
  int32_t items = S()->itemCount;
  RestoreUndoSnapshot();
  EXPECT_EQ(GetAttachStep(), 1);
  EXPECT_EQ(GetBlinkFlag(), 0u);
  EXPECT_EQ(HasAttachTargets(S()), 0);
  EXPECT_EQ(S()->itemCount, items);
  EXPECT_EQ(MarkerPixel(kStep1Frame), RGB(0, 0, 0));
  // The next undo exchanges the sketch with the snapshot the first one
  // took while the targets were highlighted: the data tool takes the
  // attachment up again at step 2 on the restored sketch.
  RestoreUndoSnapshot();
  ASSERT_NE(GetAttachDataState(), nullptr);
  EXPECT_EQ(GetAttachStep(), 2);
  EXPECT_EQ(GetAttachDataState()->targetSketch, S());
}

// The user attaches with the Text button's data tool, undoes, takes the
// rectangle and undoes again: the attachment comes back with the data tool,
// and the palette shows the Text button pressed, not a neighbour.
TEST_F(AttachData, AnUndoThatTakesUpTheAttachmentAgainPressesTheTextButton) {
  BuildPaletteTable();
  LayoutTopButtonBar(window_->record(), window_->data(), 0);
  CreatePaletteButtons(window_->record(), window_->data());
  SelectTool(window_->record(), kDataTool, 27);
  ASSERT_EQ(GetPressedPaletteButton(), 27);
  AttachDataToolChanged(kDataTool, 1);
  Highlight({c_[1], c_[2]});
  RestoreUndoSnapshot();
  SelectTool(window_->record(), 1003, 29);
  ASSERT_EQ(window_->data()->toolId, 1003);
  ASSERT_EQ(GetPressedPaletteButton(), 29);
  RestoreUndoSnapshot();
  EXPECT_EQ(window_->data()->toolId, kDataTool);
  EXPECT_EQ(GetPressedPaletteButton(), 27);
  EXPECT_EQ(GetPaletteButtonTool(26), 1115) << "the bracket button keeps its tool";
  ASSERT_NE(GetAttachDataState(), nullptr);
  EXPECT_EQ(GetAttachStep(), 2);
  DestroyPaletteButtons();
}

TEST_F(AttachData, AnotherWindowFinishesTheEntryAndClosesATooledDialog) {
  AttachDataToolChanged(kDataTool, 1);
  Highlight({c_[1]});
  Click("3");
  Sketch* other = NewSketch(8);
  AddChain(other, 2);
  {
    TestSketchWindow second(other);
    AttachDataToolChanged(0, 0);
    EXPECT_EQ(GetAttachDataState(), nullptr);
  }
  // Opened by the menu, the dialog follows the activated window instead.
  SetAttachOpenedByMenu(1);
  AttachDataToolChanged(kDataTool, 1);
  Sketch* third = NewSketch(8);
  TestSketchWindow next(third);
  AttachDataToolChanged(0, 0);
  ASSERT_NE(GetAttachDataState(), nullptr);
  EXPECT_EQ(GetAttachDataWindow(), next.record());
  EXPECT_EQ(GetAttachDataState()->targetSketch, third);
  CloseAttachDataDialog(0, 0);
}

// The data tool's checks of what is highlighted or selected.
TEST_F(AttachData, SelectionKinds) {
  Sketch* s = S();
  int32_t rect = AddRectObj(s, {0, 500, 100, 600});
  struct Case {
    std::vector<int32_t> items;
    int attachables;
    int32_t allAtoms;
  } cases[] = {
      {{c_[0], c_[1]}, 1, 2},
      {{SkGetBondBetweenAtoms(s, c_[0], c_[1])}, 1, 0},
      {{rect}, 0, 0},
      {{c_[0], rect}, 1, 0},
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    for (int32_t i : c.items) s->items[i].flags |= kItemSelected;
    EXPECT_EQ(SelectionHasAttachables(s, kItemSelected), c.attachables) << c.items.size();
    EXPECT_EQ(CountIfAllOfKind(s, kObjAtom, kItemSelected), c.allAtoms) << c.items.size();
  }
  Sketch* level = s;
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[c_[2]].flags |= kItemSelected;
  EXPECT_EQ(OnlyItemOfKind(s, kObjAtom, kItemSelected, &level), c_[2]);
  EXPECT_EQ(level, s);
  s->items[c_[3]].flags |= kItemSelected;
  EXPECT_EQ(OnlyItemOfKind(s, kObjAtom, kItemSelected, &level), -1);
  EXPECT_EQ(level, nullptr);
  // Without a highlight there is nothing to attach to.
  EXPECT_EQ(HasAttachTargets(s), 0);
}

// Object > Attach Data to Objects: a selection that data can go on blinks
// and stays the target, anything else is let go; either way the dialog
// opens and the Text button's tool is current.
TEST_F(AttachData, TheMenuCommandHighlightsAValidSelectionAndChoosesTheTextTool) {
  BuildPaletteTable();
  window_->data()->toolId = 1000;
  S()->items[c_[1]].flags |= kItemSelected;
  S()->items[c_[2]].flags |= kItemSelected;
  DoObjectMenuCommand(S(), kObjAttachData);
  ASSERT_NE(Dialog(), 0u);
  uint32_t bit = GetBlinkFlag();
  ASSERT_NE(bit, 0u);
  EXPECT_NE(S()->items[c_[1]].flags & bit, 0u);
  EXPECT_NE(S()->items[c_[2]].flags & bit, 0u);
  EXPECT_EQ(S()->items[c_[0]].flags & bit, 0u);
  EXPECT_EQ(GetAttachDataState()->targetSketch, S());
  EXPECT_EQ(window_->data()->toolId, kDataTool);
  EXPECT_EQ(IsAttachOpenedByMenu(), 1);
  DestroyPaletteButtons();
}

TEST_F(AttachData, TheMenuCommandLetsGoOfASelectionDataCannotGoOn) {
  BuildPaletteTable();
  window_->data()->toolId = 1000;
  int32_t box = AddRectObj(S(), SkRect{500, 500, 700, 600});
  ASSERT_GE(box, 0);
  S()->items[box].flags |= kItemSelected;
  DoObjectMenuCommand(S(), kObjAttachData);
  ASSERT_NE(Dialog(), 0u);
  EXPECT_EQ(S()->items[box].flags & kItemSelected, 0u);
  uint32_t bit = GetBlinkFlag();
  if (bit) {
    EXPECT_EQ(S()->items[box].flags & bit, 0u);
  }
  EXPECT_EQ(IsWindowBlinking(), 0);
  EXPECT_EQ(window_->data()->toolId, kDataTool);
  DestroyPaletteButtons();
}

}  // namespace
