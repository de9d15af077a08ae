// The Text tool and typing on the canvas, in a running program (which has
// the edit window's class): presses from scripted mouse input, characters
// typed into the in-place edit, the sketch read back after the commit.
#include "core/controls/combo_boxes.h"
#include "core/textedit/text_edit.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/textedit/in_place_edit.h"
#include "sketch/chem/dialogs/tests/agent_messages.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/data_page.h"
#include "sketch/chem/records/atom_text_edit.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/undo.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_links.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/item_texts.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/tools/tests/tools_fixtures.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/tools/text_tool_press.h"
#include "sketch/tools/tool_action.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

// Drives the Text tool through the same dispatch the program uses and reads the sketch back
// afterwards. A press is scripted first and then run by DoToolAction. On empty space or on a text
// it opens the in-place edit, and on an atom it highlights the atom and opens the attach data
// dialog. Characters go straight into the open edit, or through TypeOnCanvas when none is open
// yet, and EndTextEdit turns them into an object. The edits, the dialog and the blink flag live
// outside the fixture, so TearDown has to close them before the window goes.
constexpr int32_t kText = 1010;

class TextTool : public FrameworkTest {
 protected:
  // The window takes the sketch first and the sketch then gets its link back to the window record.
  // The undo snapshot is dropped last, so that a later HasUndoSnapshot speaks only of what the
  // test did.
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    VokaTestAgentEnable(true);
    VokaAgentReset();
    Sketch* s = NewSketch(16);
    window_ = std::make_unique<TestSketchWindow>(s);
    s->ownerWindow = window_->record();
    FreeUndoSnapshot();
    Highlight(1);
  }
  // Order matters here: ending the edits needs S(), which reads through window_, so both edits and
  // the dialog are closed while the window still exists.
  void TearDown() override {
    if (IsAtomTextEditOpen()) FinishAtomTextEdit(S());
    EndTextEdit(S(), 0);
    CloseAttachDataDialog(0, 0);
    // The field chosen in the dialog is the session's; the next test
    // starts a session of its own.
    ResetAttachDataSession();
    SetDataDefaults(nullptr);
    EndBlink();
    FreeUndoSnapshot();
    // The fake was given the address of settings_, a member of this fixture, so it must let go
    // before the fixture is destroyed.
    SetFakeDrawSettings(nullptr);
    mouse_.reset();
    window_.reset();
    // The failure count is read before the agent is reset and switched off.
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    FrameworkTest::TearDown();
  }
  Sketch* S() { return window_->data()->sketch; }
  // Starts from a copy of the current settings and changes one field, so the others keep their
  // values. The copy is a member because the fake receives a pointer to it.
  void Highlight(int on) {
    settings_ = *GetDrawSettings();
    settings_.highlightLastDrawn = on;
    SetFakeDrawSettings(&settings_);
  }
  void UseTool(int32_t tool) { window_->data()->toolId = tool; }
  // A Text tool press (and release) at the point through the dispatch.
  void Press(SkPoint p, int shift = 0) {
    // The track repeats the press point, so the mouse never moves. Shift is given twice, as the
    // key state of the scripted track and as an argument of the dispatch.
    Mouse().PressAndDrag(p, {p}, {shift ? kDragShift : 0u});
    DoToolAction(S(), kText, kText, 0, shift, 0, 0);
  }
  AgentMouse& Mouse() {
    if (!mouse_) mouse_ = std::make_unique<AgentMouse>();
    return *mouse_;
  }
  // Takes the sketch as an argument because a data S-group may lie in the molecule's own sketch
  // and not in S().
  std::string Text(Sketch* s, int32_t item) {
    char buf[128] = {};
    EditTextToStr(GetTextObjText(s, item), buf, sizeof buf);
    return buf;
  }
  // Looks at the top level only, skips items marked deleted and gives -1 when none is left.
  int32_t FirstOf(int32_t type) {
    for (int32_t i = 0; i < S()->itemCount; ++i)
      if (S()->items[i].type == type && !(S()->items[i].flags & kItemDeleted)) return i;
    return -1;
  }

  std::unique_ptr<TestSketchWindow> window_;
  std::unique_ptr<AgentMouse> mouse_;
  SkDrawSettings settings_{};
};

TEST_F(TextTool, APressOnEmptySpaceCommittedEmptyCreatesNothing) {
  Press({200, 200});
  ASSERT_EQ(QELEditTextActive(), 1);
  // -1 tells that the open edit belongs to no existing text item.
  EXPECT_EQ(GetEditedTextItemForTest(), -1);
  // The result is 1 because an edit was open, even though the empty text leaves no object and no
  // snapshot behind.
  EXPECT_EQ(EndTextEdit(S(), 1), 1);
  EXPECT_EQ(QELEditTextActive(), 0);
  EXPECT_EQ(CountBelow(S(), kObjText), 0);
  EXPECT_EQ(HasUndoSnapshot(), 0);
  // Nothing open: nothing to commit.
  EXPECT_EQ(EndTextEdit(S(), 1), 0);
}

TEST_F(TextTool, TypedTextBecomesATextObjectAtThePress) {
  struct Row {
    int highlight, keep;
    bool selected;
  };
  // The new text ends selected only when the highlight setting and the keep argument are both 1;
  // each of the other two rows switches one of them off.
  for (Row r : {Row{1, 1, true}, Row{1, 0, false}, Row{0, 1, false}}) {
    Highlight(r.highlight);
    Press({200, 200});
    ASSERT_EQ(QELEditTextActive(), 1);
    QELEditTextInsStr("Hi");
    EXPECT_EQ(EndTextEdit(S(), r.keep), 1);
    int32_t t = FirstOf(kObjText);
    ASSERT_GE(t, 0);
    EXPECT_EQ(Text(S(), t), "Hi");
    // The x of the press is the exact left edge, while its y falls strictly between top and
    // bottom.
    SkRect b = SkHeader(S(), t)->bounds;
    EXPECT_EQ(b.left, 200);
    EXPECT_LT(b.top, 200);
    EXPECT_GT(b.bottom, 200);
    // The box grew with the text.
    EXPECT_GT(b.right - b.left, 0);
    EXPECT_EQ((S()->items[t].flags & kItemSelected) != 0, r.selected) << r.highlight << r.keep;
    EXPECT_EQ(HasUndoSnapshot(), 1);
    // Removes the text so that FirstOf finds the next row's own text and not this one.
    DeleteObjDeferred(S(), t);
    CompactSketch(S(), 1);
  }
}

TEST_F(TextTool, APressOnATextEditsItInPlace) {
  SkRect box{100, 100, 400, 160};
  int32_t t = AddTextObj(S(), box, EditTextFromStr("old"));
  ASSERT_GE(t, 0);
  // With the selection cleared, only the position of the press, which is inside the box, leads to
  // this text.
  S()->items[t].flags &= ~kItemSelected;
  Press({150, 130});
  ASSERT_EQ(QELEditTextActive(), 1);
  EXPECT_EQ(GetEditedTextItemForTest(), t);
  // Selecting everything first makes the typed string replace "old" instead of joining it.
  QELEditTextSelectAll();
  QELEditTextInsStr("new");
  EndTextEdit(S(), 0);
  EXPECT_EQ(CountBelow(S(), kObjText), 1);
  EXPECT_EQ(Text(S(), t), "new");
  // The edit of an existing text took its snapshot when it started.
  EXPECT_EQ(HasUndoSnapshot(), 1);
}

TEST_F(TextTool, APlusSignEditedIntoAnotherTextLeavesTheReaction) {
  // A + B -> C, the plus drawn as a text; the molecules and the arrow lie
  // away from it.
  int32_t t = AddTextObj(S(), {100, 100, 200, 160}, EditTextFromStr("+"));
  ASSERT_TRUE(IsTextPlusSign(S(), t));
  int32_t group[3];
  // The three molecules start at x 3000, 3600 and 4200, far from the press at 150, 130, so the
  // press can only meet the plus.
  for (int k = 0; k < 3; ++k) {
    Sketch* m = NewSketch(4);
    AddChain(m, 1, 3000 + 600 * k, 3000);
    group[k] = AddComponentSketchObj(S(), m);
  }
  int32_t a = group[0], b = group[1], c = group[2];
  // Chains a, the plus and b by hand: slot 2 points to the right neighbour and slot 1 back to the
  // left one. Both link setters are called in both directions, so that the chain can be walked
  // either way.
  for (auto [left, right] : {std::pair{a, t}, std::pair{t, b}}) {
    SetObjLink(S(), left, 2, right);
    SetObjLink2(S(), left, 2, right);
    SetObjLink(S(), right, 1, left);
    SetObjLink2(S(), right, 1, left);
  }
  // Spans x 3700 to 4100, between b at 3600 and c at 4200.
  SkRect between{3700, 3000, 4100, 3040};
  int32_t arrow = AddRxnArrowObj(S(), b, c, &between);
  // The starting state must be a complete reaction with a and b as reactants, or the drop to one
  // reactant below would prove nothing.
  ASSERT_EQ(NumberReactionComponents(S(), arrow), 1);
  ASSERT_EQ(S()->reactantCount, 2);
  Press({150, 130});
  ASSERT_EQ(GetEditedTextItemForTest(), t);
  QELEditTextSelectAll();
  QELEditTextInsStr("and");
  EndTextEdit(S(), 0);
  EXPECT_FALSE(IsTextPlusSign(S(), t));
  // Both neighbours must lose their link, a on its right side and b on its left, since a one-sided
  // link would still lead to the former plus.
  EXPECT_EQ(GetObjLink(S(), a, 2), -1);
  EXPECT_EQ(GetObjLink(S(), b, 1), -1);
  EXPECT_EQ(GetObjRxnAttach(S(), b, 1), -1);
  // The count falls from 2 to 1 while the product on the other side of the arrow stays.
  EXPECT_EQ(S()->reactantCount, 1);
  EXPECT_EQ(S()->productCount, 1);
}

TEST_F(TextTool, ALetterTypedOverASelectedRectangleStartsAWrappedText) {
  int32_t r = AddRectObj(S(), {100, 100, 400, 300});
  ASSERT_GE(r, 0);
  S()->items[r].flags |= kItemSelected;
  // The letter both opens the edit and becomes its first character, which is why the committed
  // text reads "Qx" after one more "x".
  TypeOnCanvas(S(), 'Q');
  ASSERT_EQ(QELEditTextActive(), 1);
  EXPECT_EQ(S()->items[r].flags & kItemSelected, 0u);
  EXPECT_EQ(QELEditTextGetFlags(QELEditTextBuffer()) & kTextWrapsInBox, kTextWrapsInBox);
  QELEditTextInsStr("x");
  EndTextEdit(S(), 1);
  int32_t t = FirstOf(kObjText);
  ASSERT_GE(t, 0);
  EXPECT_EQ(Text(S(), t), "Qx");
  SkRect b{};
  GetObjBounds(S(), t, &b);
  // The box is the rectangle's, grown by two pixels on every side.
  EXPECT_LT(b.left, 100);
  // The growth is checked as a range, more than 0 and less than 20 sketch units on the left and
  // right, because it is set in pixels.
  EXPECT_GT(b.left, 80);
  EXPECT_GT(b.right, 400);
  EXPECT_LT(b.right, 420);
}

TEST_F(TextTool, TypingGoesToTheSelectedAtomsOrANewAtomOrNowhere) {
  struct Row {
    const char* what;
    int32_t selectedAtoms;
    int32_t tool;
    int32_t character;
    bool labelEdit;
  };
  // Selected atoms take the letter whatever the tool. With none selected, tools 1000 and 1128
  // start a new atom's label and 1003 does nothing. The last row has an atom selected, so only the
  // character itself can be the reason for refusal.
  const Row rows[] = {
      {"one atom", 1, 1003, 'N', true},       {"two atoms", 2, 1003, 'N', true},
      {"none, Select", 0, 1000, 'N', true},   {"none, Lasso Select", 0, 1128, 'N', true},
      {"none, Rectangle", 0, 1003, 'N', false}, {"a bell is not typed", 1, 1000, 7, false},
  };
  for (const Row& r : rows) {
    int32_t a = -1;
    Sketch* c = NewMoleculeWithAtom(S(), {200, 200}, &a);
    int32_t b = AddAtomObj(c, {400, 200});
    AddBondObj(c, 1, a, b);
    // Clears what creation may have selected, so that the selection is exactly the row's.
    for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~kItemSelected;
    if (r.selectedAtoms >= 1) c->items[a].flags |= kItemSelected;
    if (r.selectedAtoms >= 2) c->items[b].flags |= kItemSelected;
    UseTool(r.tool);
    TypeOnCanvas(S(), r.character);
    EXPECT_EQ(IsAtomTextEditOpen() != 0, r.labelEdit) << r.what;
    if (IsAtomTextEditOpen()) FinishAtomTextEdit(S());
    // Holds for every row: an atom label has an edit of its own and must not open the in-place
    // text edit.
    EXPECT_EQ(QELEditTextActive(), 0) << r.what;
    DeleteObjDeferred(S(), 0);
    CompactSketch(S(), 1);
    // A row may leave more than the molecule behind, such as a new atom. Compacting after each
    // deletion brings the next item to index 0 and lets itemCount reach 0.
    while (S()->itemCount) {
      DeleteObjDeferred(S(), 0);
      CompactSketch(S(), 1);
    }
  }
}

// The rows stand on both sides of each limit: 31 and 32, then 126 and 127. Enter, 13, is accepted
// although it lies below 32.
TEST(TypableChars, PrintableCharactersAndEnterStartAnEdit) {
  const struct {
    int32_t c;
    int typable;
  } rows[] = {{13, 1}, {31, 0}, {32, 1}, {'a', 1}, {126, 1}, {127, 0}, {200, 0}, {7, 0}};
  for (const auto& r : rows) EXPECT_EQ(IsTypableChar(r.c), r.typable) << r.c;
}

TEST_F(TextTool, ShiftClicksAddAtomsToTheHighlightAndAPlainClickPlacesTheValue) {
  int32_t a = -1;
  Sketch* c = NewMoleculeWithAtom(S(), {200, 200}, &a);
  int32_t b = AddAtomObj(c, {400, 200});
  int32_t d = AddAtomObj(c, {600, 200});
  AddBondObj(c, 1, a, b);
  AddBondObj(c, 1, b, d);
  for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~kItemSelected;
  Press({200, 200});
  // The highlight bit is asked for at run time, after the first pick. It must not be 0, or the
  // later checks for an unset bit would pass on anything.
  uint32_t bit = GetBlinkFlag();
  ASSERT_NE(bit, 0u);
  EXPECT_NE(c->items[a].flags & bit, 0u);
  // Picked objects are highlighted, not selected, and the dialog opened.
  EXPECT_EQ(c->items[a].flags & kItemSelected, 0u);
  EXPECT_NE(GetAttachDataState(), nullptr);
  EXPECT_EQ(QELEditTextActive(), 0);
  Press({400, 200}, 1);
  EXPECT_NE(c->items[a].flags & bit, 0u);
  EXPECT_NE(c->items[b].flags & bit, 0u);
  // The third atom shows that Shift adds just the atom under the press, not the whole molecule.
  EXPECT_EQ(c->items[d].flags & bit, 0u);
  // With targets highlighted a plain click is where the value goes: its
  // one-line entry opens there and the targets stay.
  Press({500, 400});
  ASSERT_EQ(QELEditTextActive(), 1);
  EXPECT_EQ(QELEditTextGetFlags(QELEditTextBuffer()), kTextOneLineEntry);
  EXPECT_NE(c->items[a].flags & bit, 0u);
  QELEditTextInsStr("12");
  EXPECT_EQ(EndTextEdit(S(), 0), 1);
  // The value became a data S-group over the two highlighted atoms.
  Sketch* level = nullptr;
  int32_t g = -1;
  // The group may be at the top level or inside the molecule, so both are searched. Once g is set
  // the inner loop stops at once, which keeps level and g a matching pair.
  for (Sketch* l : {S(), c})
    for (int32_t i = 0; i < l->itemCount && g < 0; ++i)
      if (l->items[i].type == kObjDataSgroup && !(l->items[i].flags & kItemDeleted)) {
        g = i;
        level = l;
      }
  ASSERT_GE(g, 0);
  int32_t members[8];
  int32_t n = GetDataSgroupMembers(level, g, members, 8);
  int32_t atoms = 0;
  // Members may include bonds as well, so only atoms are counted.
  for (int32_t k = 0; k < n; ++k) atoms += level->items[members[k]].type == kObjAtom;
  EXPECT_EQ(atoms, 2);
  EXPECT_EQ(Text(level, g).find("12") != std::string::npos, true);
}

// Enter in the dialog's field name ends the value entry still open on the
// canvas: the typed value becomes the data S-group with that field.
TEST_F(TextTool, EnterInTheFieldNameFinishesTheValueBeingTyped) {
  int32_t a = -1;
  Sketch* c = NewMoleculeWithAtom(S(), {200, 200}, &a);
  c->items[a].flags &= ~kItemSelected;
  Press({200, 200});
  ASSERT_NE(GetAttachDataState(), nullptr);
  Press({500, 400});
  ASSERT_EQ(QELEditTextActive(), 1);
  QELEditTextInsStr("37");
  HWND dialog = GetAttachDataDialog()->window;
  QELComboBoxSetText(GetAttachDataDialog(), kAttachNameCombo, "mp");
  // The text was set from code, so the combo box notification is sent by hand. SendMessageA
  // returns after the dialog has handled it, so the results can be checked right away.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kAttachNameCombo, 5), 0);
  SendMessageA(dialog, QELM_TEXTENTER, 0, 0);
  EXPECT_EQ(QELEditTextActive(), 0);
  // Counts over both levels without stopping, so a value committed twice would show up as 2.
  int32_t found = 0;
  for (Sketch* l : {S(), c})
    for (int32_t i = 0; i < l->itemCount; ++i)
      if (l->items[i].type == kObjDataSgroup && !(l->items[i].flags & kItemDeleted)) {
        ++found;
        EXPECT_NE(Text(l, i).find("37"), std::string::npos);
      }
  EXPECT_EQ(found, 1);
}

TEST_F(TextTool, WithTheDialogOpenTheSecondEmptyClickShowsTheHint) {
  // Opens the dialog without a press, so no atom is highlighted and an empty click has no target
  // for a value.
  AttachDataToolChanged(kText, 1);
  ASSERT_NE(GetAttachDataState(), nullptr);
  AgentMessages().clear();
  Press({300, 300});
  EXPECT_TRUE(AgentMessages().empty());
  EXPECT_EQ(IsEmptyClickPendingForTest(), 1);
  EXPECT_EQ(QELEditTextActive(), 0);
  // The answer has to be ready before the press, because the message is shown while the press is
  // being handled.
  AnswerMessages(1);
  Press({300, 300});
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], "Please select one bracket or any collection of atoms or bonds, or click Done.");
  EXPECT_EQ(QELEditTextActive(), 0);
}

TEST_F(TextTool, ALassoOfThreePointsCountsAsAClick) {
  int32_t a = -1;
  Sketch* c = NewMoleculeWithAtom(S(), {300, 300}, &a);
  c->items[a].flags &= ~kItemSelected;
  // Two moves around the atom (the release adds no point): with the press
  // a three-point lasso.
  Mouse().PressAndDrag({200, 200}, {{420, 240}, {260, 420}, {250, 250}});
  DoToolAction(S(), kText, kText, 0, 0, 0, 0);
  uint32_t bit = GetBlinkFlag();
  // The flag may be 0 when nothing is highlighted, which counts as not picked.
  EXPECT_EQ(bit ? c->items[a].flags & bit : 0u, 0u);
  EXPECT_EQ(c->items[a].flags & (kItemSelected | 0x800u), 0u);
  // The click on empty space started a new text.
  EXPECT_EQ(QELEditTextActive(), 1);
  // Ends this edit so that the last check of the test speaks of the second lasso alone.
  EndTextEdit(S(), 0);
  // Four points or more pick what they surround.
  Mouse().PressAndDrag({200, 200}, {{420, 200}, {420, 420}, {200, 420}, {190, 210}});
  DoToolAction(S(), kText, kText, 0, 0, 0, 0);
  bit = GetBlinkFlag();
  ASSERT_NE(bit, 0u);
  EXPECT_NE(c->items[a].flags & bit, 0u);
  EXPECT_EQ(c->items[a].flags & kItemSelected, 0u);
  EXPECT_EQ(QELEditTextActive(), 0);
}

}  // namespace
