// Atom numbering of new and selected atoms, Renumber Atoms with its prompt,
// and R-group attachment points with their dialog.
#include "sketch/chem/dialogs/renumber_atoms.h"

#include "core/dialogs/message_boxes.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/undo.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each test starts from a five-atom chain with every number 0 and nothing selected, then sets the
// numbers, flags and selection it needs. Prompts are modal, so Type and Acknowledge must queue
// their answers before the call that opens the boxes. What the boxes showed collects in prompts_
// and messages_ for checking afterwards.
class Renumber : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    Sketch* s = NewSketch(16);
    atoms_ = AddChain(s, 5);
    for (int32_t a : atoms_) SkRec<SkAtom>(s, a)->number = 0;
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    window_ = std::make_unique<TestSketchWindow>(s);
  }
  void TearDown() override {
    // The undo snapshot is kept outside the window object, so it is dropped here or the next test
    // would find it.
    FreeUndoSnapshot();
    window_.reset();
    EXPECT_EQ(VokaAgentFailures(), 0);
    // A step still pending means an expected box never opened, which fails the test.
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  Sketch* S() { return window_->data()->sketch; }
  // k is the position in the chain, not the item index; atoms_ translates it.
  SkAtom* A(int k) { return SkRec<SkAtom>(S(), atoms_[static_cast<size_t>(k)]); }
  void Select(std::initializer_list<int> ks) {
    for (int k : ks) S()->items[atoms_[static_cast<size_t>(k)]].flags |= kItemSelected;
  }
  // The next prompt or dialog gets the text in the field and OK.
  void Type(int32_t field, int32_t ok, const char* text) {
    // The step runs after Type has returned, so it captures its own copy of the text.
    std::string t = text;
    VokaAgentWhenWindow("#32770", nullptr, [this, field, ok, t](HWND box) {
      char prompt[128] = {};
      GetDlgItemTextA(box, kQELPromptStatic, prompt, sizeof prompt);
      prompts_.push_back(prompt);
      SetDlgItemTextA(box, field, t.c_str());
      // 0x300 is EN_CHANGE, the notice an edit field gives its dialog when its text changes.
      SendMessageA(box, WM_COMMAND, MAKEWPARAM(field, 0x300), 0);
      VokaAgentCommand(box, static_cast<UINT>(ok));
    });
  }
  // The next message box: its text recorded, then OK.
  void Acknowledge() {
    VokaAgentWhenWindow("#32770", nullptr, [this](HWND box) {
      char text[256] = {};
      // 0xFFFF is the control id of the text in a standard message box.
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      messages_.push_back(text);
      VokaAgentCommand(box, IDOK);
    });
  }
  // The two bits are a mask: 1 for point 1, 2 for point 2, 3 for both.
  uint32_t Atch(int k) { return (A(k)->flags >> kAtomShiftRGroupAtch) & 3u; }

  std::unique_ptr<TestSketchWindow> window_;
  std::vector<int32_t> atoms_;
  std::vector<std::string> messages_;
  std::vector<std::string> prompts_;
};

TEST_F(Renumber, NewAtomsContinueAfterTheHighestUnselectedNumber) {
  A(0)->number = 7;
  A(1)->number = 3;
  A(3)->number = 40;  // selected: its number does not count
  Select({3, 4});
  // The highest unselected number is 7, so the selected atoms get 8 and 9; counting the 40 would
  // give 41 and 42.
  NumberNewAtoms(S(), 0, 1);
  EXPECT_EQ(A(3)->number, 8);
  EXPECT_EQ(A(4)->number, 9);
  EXPECT_EQ(A(2)->number, 0) << "unselected atoms keep theirs";
  // Without numbered atoms the new ones start at 1.
  for (int k = 0; k < 5; ++k) A(k)->number = 0;
  NumberNewAtoms(S(), 0, 1);
  EXPECT_EQ(A(3)->number, 1);
  EXPECT_EQ(A(4)->number, 2);
}

TEST_F(Renumber, IncludeFlagsSkipFixedAndShownNumbers) {
  Select({0, 1, 2});
  A(0)->flags |= kAtomNumberFixed;
  A(1)->flags |= kAtomShowNumber;
  // The last two fields are the include flags. With both 0 a skipped atom uses up no number, so
  // the third atom gets the starting 10 itself.
  AtomNumbering n{S(), 10, 0, 0};
  NumberSelectedAtoms(&n);
  EXPECT_EQ(A(0)->number, 0);
  EXPECT_EQ(A(1)->number, 0);
  EXPECT_EQ(A(2)->number, 10);
  n = {S(), 20, 1, 1};
  NumberSelectedAtoms(&n);
  EXPECT_EQ(A(0)->number, 20);
  EXPECT_EQ(A(1)->number, 21);
  EXPECT_EQ(A(2)->number, 22);
}

TEST_F(Renumber, AtomsInGroupsAreNumberedInTreeOrder) {
  ASSERT_TRUE(SplitFragmentsIntoMolGroups(S()));
  for (int32_t i = 0; i < S()->itemCount; ++i) S()->items[i].flags |= kItemSelected;
  int32_t counter = 5;
  NumberAtomsFrom(S(), &counter, 1, 1, 0);
  EXPECT_EQ(counter, 10);
  std::vector<int32_t> numbers;
  // The split moved the atoms into the groups' child sketches, so they are read from there and not
  // through A().
  for (int32_t i = 0; i < S()->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(S(), i))
      for (int32_t j = 0; j < c->itemCount; ++j)
        if (c->items[j].type == kObjAtom) numbers.push_back(SkRec<SkAtom>(c, j)->number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{5, 6, 7, 8, 9}));
}

TEST_F(Renumber, CommandAsksUntilANumberInRange) {
  Select({1, 2, 4});
  // Steps are used in the order queued, and prompts and message boxes share the same window class,
  // so each refused entry needs its Acknowledge before the next Type. 30001 and the empty text are
  // refused; 0, the lower limit, is taken.
  Type(kQELPromptEdit, kQELPromptOk, "30001");
  Acknowledge();
  Type(kQELPromptEdit, kQELPromptOk, "");
  Acknowledge();
  Type(kQELPromptEdit, kQELPromptOk, "0");
  ASSERT_EQ(RenumberAtomsCommand(S()), 1);
  EXPECT_EQ(messages_, (std::vector<std::string>(2, "Please enter a number between 0 and 30000.")));
  EXPECT_EQ(prompts_, (std::vector<std::string>(3, "Enter a number:")));
  // Numbering starts at the typed value itself, so the three selected atoms get 0, 1 and 2.
  EXPECT_EQ(A(1)->number, 0);
  EXPECT_EQ(A(2)->number, 1);
  EXPECT_EQ(A(4)->number, 2);
  EXPECT_EQ(HasUndoSnapshot(), 1);
  // Cancel changes nothing.
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { VokaAgentCommand(box, IDCANCEL); });
  EXPECT_EQ(RenumberAtomsCommand(S()), 0);
  EXPECT_EQ(A(4)->number, 2);
}

TEST_F(Renumber, AttachmentPointsAreHeldByOneAtomPerLevel) {
  SetAtomAttachmentPoint(S(), atoms_[0], 1);
  EXPECT_EQ(Atch(0), 1u);
  SetAtomAttachmentPoint(S(), atoms_[1], 1);
  EXPECT_EQ(Atch(0), 0u) << "the first atom loses point 1";
  EXPECT_EQ(Atch(1), 1u);
  // Setting point 2 adds to point 1 on the same atom: 1 | 2 gives 3.
  SetAtomAttachmentPoint(S(), atoms_[1], 2);
  EXPECT_EQ(Atch(1), 3u) << "both points on one atom";
  SetAtomAttachmentPoint(S(), atoms_[2], 2);
  EXPECT_EQ(Atch(1), 1u);
  EXPECT_EQ(Atch(2), 2u);
  EXPECT_NE(GetObjArrowStyle(S(), atoms_[2]), 0) << "default arrowheads";
  // 0 takes away whatever points the atom holds.
  SetAtomAttachmentPoint(S(), atoms_[1], 0);
  EXPECT_EQ(Atch(1), 0u);
  // Values out of range and non-atoms change nothing.
  SetAtomAttachmentPoint(S(), atoms_[2], 3);
  SetAtomAttachmentPoint(S(), atoms_[2] + 1, 1);
  EXPECT_EQ(Atch(2), 2u);
}

TEST_F(Renumber, AttachmentDialogRefusesAnythingButZeroToTwo) {
  Select({0, 3});
  // 12 is made of allowed digits but is refused as a whole, and the dialog then takes a second
  // entry.
  Type(1368, IDOK, "12");
  Acknowledge();
  Type(1368, IDOK, "2");
  EXPECT_EQ(RunAttachmentDialog(S()), 2);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Please Enter: 0,1 or 2.");
  EXPECT_EQ(Atch(0), 0u) << "only one atom per level keeps a point: the last one set";
  EXPECT_EQ(Atch(3), 2u);
  Type(1368, IDOK, "0");
  EXPECT_EQ(RunAttachmentDialog(S()), 0);
  EXPECT_EQ(Atch(3), 0u);
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { VokaAgentCommand(box, IDCANCEL); });
  // Cancel gives -1 because 0 is a valid choice.
  EXPECT_EQ(RunAttachmentDialog(S()), -1);
}

}  // namespace
