// The text tool's label editing on atoms: the editor opened by a typed
// character, its text applied when it ends, Enter repeating the last label,
// and several selected atoms labelled at once.
#include "sketch/chem/records/atom_text_edit.h"

#include "core/framework/tests/framework_fixture.h"
#include "core/textedit/in_place_edit.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/label_application.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/undo.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// In a running program, which has the edit window's class.
class AtomTextEdit : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    SetLastTextToolLabel("");
    Sketch* s = NewSketch(16);
    atoms_ = AddChain(s, 3);
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    window_ = std::make_unique<TestSketchWindow>(s);
    s->ownerWindow = window_->record();
  }
  void TearDown() override {
    if (IsAtomTextEditOpen()) FinishAtomTextEdit(S());
    FreeUndoSnapshot();
    window_.reset();
    SetLastTextToolLabel("");
    FrameworkTest::TearDown();
  }
  Sketch* S() { return window_->data()->sketch; }
  int32_t Element(int k) { return SkRec<SkAtom>(S(), atoms_[static_cast<size_t>(k)])->element; }

  std::unique_ptr<TestSketchWindow> window_;
  std::vector<int32_t> atoms_;
};

TEST_F(AtomTextEdit, TypedTextBecomesTheAtomsLabel) {
  StartAtomTextEdit(S(), atoms_[1], S(), 'C');
  ASSERT_EQ(IsAtomTextEditOpen(), 1);
  ASSERT_EQ(QELEditTextActive(), 1);
  QELEditTextInsStr("l");
  EXPECT_EQ(FinishAtomTextEdit(S()), 1);
  EXPECT_EQ(IsAtomTextEditOpen(), 0);
  EXPECT_EQ(QELEditTextActive(), 0);
  EXPECT_EQ(Element(1), 17);
  EXPECT_STREQ(GetLastTextToolLabel(), "Cl");
  EXPECT_EQ(HasUndoSnapshot(), 1);
  // Nothing open: nothing to finish.
  EXPECT_EQ(FinishAtomTextEdit(S()), 0);
}

// The editor's text is read up to its 79th character: a label of exactly
// that length keeps its closing ">" and applies its value text whole.
TEST_F(AtomTextEdit, ALabelOfSeventyNineCharactersIsAppliedWhole) {
  const std::string value(76, 'x');
  StartAtomTextEdit(S(), atoms_[1], S(), 'C');
  ASSERT_EQ(IsAtomTextEditOpen(), 1);
  QELEditTextInsStr(("<" + value + ">").c_str());
  EXPECT_EQ(FinishAtomTextEdit(S()), 1);
  char got[100] = {};
  SkGetAtomValueText(S(), atoms_[1], got, sizeof got);
  EXPECT_EQ(std::string(got), value);
  EXPECT_EQ(Element(1), 6);
}

// The editor holds one line: Enter typed into it ends the label instead of
// breaking the line.
TEST_F(AtomTextEdit, EnterInTheEditorBreaksNoLine) {
  StartAtomTextEdit(S(), atoms_[1], S(), 'N');
  ASSERT_NE(qelInPlaceEditWindow(), HWND(0));
  SendMessageA(qelInPlaceEditWindow(), WM_KEYDOWN, VK_RETURN, 0);
  if (IsAtomTextEditOpen()) FinishAtomTextEdit(S());
  EXPECT_EQ(Element(1), 7);
  EXPECT_STREQ(GetLastTextToolLabel(), "N");
}

TEST_F(AtomTextEdit, EnterRepeatsTheLastLabel) {
  SetLastTextToolLabel("N");
  StartAtomTextEdit(S(), atoms_[2], S(), 13);
  EXPECT_EQ(IsAtomTextEditOpen(), 0) << "applied at once";
  EXPECT_EQ(Element(2), 7);
  // With an empty last label Enter applies the empty text: a bonded atom
  // becomes carbon.
  SetLastTextToolLabel("");
  StartAtomTextEdit(S(), atoms_[2], S(), 13);
  EXPECT_EQ(Element(2), 6);
}

TEST_F(AtomTextEdit, SelectedAtomsAreLabelledTogether) {
  S()->items[atoms_[0]].flags |= kItemSelected;
  S()->items[atoms_[2]].flags |= kItemSelected;
  StartAtomTextEdit(S(), kTextEditSelection, nullptr, 'O');
  ASSERT_EQ(IsAtomTextEditOpen(), 1);
  EXPECT_EQ(FinishAtomTextEdit(S()), 1);
  EXPECT_EQ(Element(0), 8);
  EXPECT_EQ(Element(1), 6);
  EXPECT_EQ(Element(2), 8);
  EXPECT_STREQ(GetLastTextToolLabel(), "O");
}

}  // namespace
