// The label editor as a user types into it: the box sits in a sketch
// window whose event procedure hands the editor its messages; keys go to
// the box's field, Enter and Escape come back to the window as posted
// messages.
#include "sketch/chem/records/atom_label_editor.h"

#include "core/textedit/text_edit.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/view/tests/test_sketch_window.h"

#include "sketch/tools/hover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sketch window's event procedure, as far as the editor is concerned.
Sketch* g_target = nullptr;
WNDPROC g_previous = nullptr;
LRESULT CALLBACK SketchWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (AtomLabelEditorEvent(g_target, m, w, l)) return 0;
  return CallWindowProcA(g_previous, h, m, w, l);
}

// A molecule group with a chain of two atoms, drawn in a sketch window.
class LabelEditorKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t first = -1;
    mol_ = NewMoleculeWithAtom(top_.s, {0, 0}, &first);
    atoms_ = {first, AddAtomObj(mol_, {240, 0})};
    AddBondObj(mol_, 1, atoms_[0], atoms_[1]);
    for (Sketch* s : {top_.s, mol_})
      for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~(kItemChanged | kItemSelected);
    g_target = top_.s;
    HWND w = window_.record()->window;
    g_previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC));
    SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SketchWindowProc));
    SetLastLabelText("");
  }
  void TearDown() override {
    ForgetAtomLabelEditor();
    SetWindowLongPtrA(window_.record()->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
    g_target = nullptr;
  }

  // Opens the editor on atom k; answers the field that has the focus.
  HWND Open(int32_t k) {
    SkAtom* a = SkAtomItem(mol_, atoms_[static_cast<size_t>(k)]);
    SkPoint p = {a->xInt, a->yInt};
    AgentMouse mouse;
  mouse.Drag({p});
    AtomToolClick(top_.s, p, 0, 0);
    EXPECT_EQ(IsAtomLabelEditorOpen(), 1);
    HWND field = GetFocus();
    box_ = field ? GetParent(field) : 0;
    EXPECT_NE(box_, 0u);
    return field;
  }
  static void Type(HWND field, const std::string& text) {
    for (char c : text) SendMessageA(field, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
  }
  static void Keys(HWND field, const std::vector<UINT>& keys) {
    for (UINT k : keys) SendMessageA(field, WM_KEYDOWN, k, 0);
  }
  static std::string Text() {
    char buf[kMaxLabelText + 8] = {0};
    GetAtomLabelEditorText(buf, sizeof buf);
    return buf;
  }
  // Delivers what the box posted to the window.
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  SkAtom* A(int32_t k) { return SkAtomItem(mol_, atoms_[static_cast<size_t>(k)]); }

  TestSketchWindow window_;
  SketchHolder top_{NewSketch(4)};
  Sketch* mol_ = nullptr;
  std::vector<int32_t> atoms_;
  HWND box_ = 0;
};

// Typing with corrections, then Enter: the label the field shows is
// applied, and the box goes.
TEST_F(LabelEditorKeys, EditingKeysThenEnterApplyTheLabel) {
  HWND field = Open(1);
  Type(field, "Ce3+");
  Keys(field, {VK_HOME, VK_DELETE});
  Type(field, "F");
  EXPECT_EQ(Text(), "Fe3+");
  Keys(field, {VK_END, VK_LEFT});
  Type(field, "\b2");
  Keys(field, {VK_RIGHT});
  Type(field, "x\b");
  ASSERT_EQ(Text(), "Fe2+");
  Keys(field, {VK_RETURN});
  EXPECT_EQ(IsAtomLabelEditorOpen(), 1);  // Enter arrives through the window
  Pump();
  EXPECT_EQ(IsAtomLabelEditorOpen(), 0);
  EXPECT_FALSE(IsWindow(box_));
  EXPECT_EQ(A(1)->element, 26);
  EXPECT_EQ(A(1)->chg, 2);
  EXPECT_STREQ(GetLastLabelTextForTest(), "Fe2+");
}

// Escape drops the edit: nothing changes, no undo step, the last label
// stays, and the labelling mark goes.
TEST_F(LabelEditorKeys, EscapeCancelsWithoutATrace) {
  A(0)->element = 7;
  SetLastLabelText("Br");
  HWND field = Open(0);
  EXPECT_EQ(Text(), "N");
  Type(field, "O");  // the shown label was selected: typing replaces it
  EXPECT_EQ(Text(), "O");
  Keys(field, {VK_ESCAPE});
  Pump();
  EXPECT_EQ(IsAtomLabelEditorOpen(), 0);
  EXPECT_FALSE(IsWindow(box_));
  EXPECT_EQ(A(0)->element, 7);
  EXPECT_EQ(mol_->items[atoms_[0]].flags & kItemChanged, 0u);
  EXPECT_EQ(top_.s->flags & kSketchModified, 0u);
  EXPECT_EQ(GetHoverSuppressionForTest(nullptr), -1);
  EXPECT_STREQ(GetLastLabelTextForTest(), "Br");
  EXPECT_EQ(CancelAtomLabelEdit(), 0);  // nothing left to cancel
}

// The field holds at most 79 characters, however many are typed.
TEST_F(LabelEditorKeys, FieldHoldsAtMost79Characters) {
  HWND field = Open(1);
  Type(field, std::string(90, 'C'));
  EXPECT_EQ(Text(), std::string(79, 'C'));
  Keys(field, {VK_ESCAPE});
  Pump();
}

// "More..." chosen from the list, by the arrow keys and Enter or by a
// pick: the edit ends with what was typed before (an empty text means
// carbon) and Edit Objects opens; the entry's own text is never applied.
TEST_F(LabelEditorKeys, MoreFromTheListFinishesWithTheTypedText) {
  struct Case {
    const char* name;
    const char* typed;
    bool pick;
    int32_t element;
  };
  const Case cases[] = {
      {"arrow keys and Enter", "O", false, 8},
      {"picked from the list", "S", true, 16},
      {"picked with nothing typed", "", true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    A(0)->element = 7;
    HWND field = Open(0);
    if (*c.typed) {
      Type(field, c.typed);
    } else {
      Type(field, "\b");
    }
    if (c.pick) {
      SendMessageA(box_, CB_SETCURSEL, 10, 0);
      SendMessageA(window_.record()->window, WM_COMMAND, MAKEWPARAM(0, CBN_SELENDOK),
                   static_cast<LPARAM>(box_));
    } else {
      Keys(field, std::vector<UINT>(11, VK_DOWN));
      ASSERT_EQ(Text(), "More...");
      Keys(field, {VK_RETURN});
    }
    Pump();
    EXPECT_EQ(IsAtomLabelEditorOpen(), 0);
    EXPECT_EQ(A(0)->element, c.element);
    char alias[16] = {0};
    EXPECT_EQ(SkGetAtomAlias(mol_, atoms_[0], alias, sizeof alias), 0);
  }
}

// Stepping onto an ordinary entry with the arrow keys and pressing Enter
// applies that entry.
TEST_F(LabelEditorKeys, ArrowKeysStepThroughTheList) {
  HWND field = Open(1);
  Keys(field, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_UP});
  ASSERT_EQ(Text(), "O");
  Keys(field, {VK_RETURN});
  Pump();
  EXPECT_EQ(A(1)->element, 8);
}

}  // namespace
