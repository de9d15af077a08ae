// The checks before a transfer to a database form or a Molfile save: which
// question is asked, what each answer does, and when nothing is asked.
#include "sketch/chem/dialogs/inspector_transfer.h"

#include "platform/test_agent.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/grouping.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/item_texts.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class TransferCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    ResetInspectorDefaultsForTest();
    saved_ = *GetDrawSettings();
    asked_.clear();
  }
  // The inspector closes before the window whose sketch it checks goes away. The draw settings are
  // put back because they are shared beyond this fixture.
  void TearDown() override {
    if (GetInspectorState()) CloseChemInspector(GetInspectorState());
    window_.reset();
    SetFakeDrawSettings(&saved_);
    ResetInspectorDefaultsForTest();
    EXPECT_EQ(VokaAgentFailures(), 0);
    // An answer registered for a question that was never asked is still pending here, so it fails
    // the test.
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  // Clears the selection left by building the sketch, then makes the new window the sketch's
  // owner. The fixture holds one window at a time.
  void Open(Sketch* s) {
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    window_ = std::make_unique<TestSketchWindow>(s);
    s->ownerWindow = window_->record();
  }
  // The next question is answered with the button; asked_ records its
  // caption and whether it offered the inspector.
  void Answer(int button) {
    // No caption is given, so the same step serves both the Error and the Warning box. It must be
    // registered before the check that asks, as the box is answered while that check is still
    // running.
    VokaAgentWhenWindow("#32770", nullptr, [this, button](HWND box) {
      char caption[64] = {};
      GetWindowTextA(box, caption, sizeof caption);
      char cont[64] = {};
      // Control 1002 is the continue button. The Error box leaves this text empty and is recorded
      // as "Error|", while a full warning gives "Warning|Continue Saving|show".
      GetDlgItemTextA(box, 1002, cont, sizeof cont);
      asked_ = std::string(caption) + "|" + cont + (GetDlgItem(box, 1000) ? "|show" : "");
      // What the open inspector's results title says while the question waits.
      InspectorState* st = GetInspectorState();
      char title[128] = {};
      if (st && st->dialog && st->dialog->window) GetDlgItemTextA(st->dialog->window, 1014, title, sizeof title);
      titleWhileAsked_ = title;
      VokaAgentCommand(box, static_cast<UINT>(button));
    });
  }
  // Takes the switches to turn off and turns on the rest of the low 14 bits. Passing kFormatSwitch
  // | kTextSwitch (0x900) leaves 0x36FF.
  void Switches(uint32_t off) {
    SkDrawSettings d = *GetDrawSettings();
    d.inspectorSwitches = 0x3FFF & ~off;
    SetFakeDrawSettings(&d);
  }
  // A propane with a text label: its only finding once formatting is off.
  static Sketch* LabelledChain() {
    Sketch* s = NewSketch(8);
    AddChain(s, 3);
    AddTextObj(s, {0, 800, 300, 900}, EditTextFromStr("note"));
    return s;
  }
  SketchWindowData* D() { return window_->data(); }

  std::unique_ptr<TestSketchWindow> window_;
  SkDrawSettings saved_{};
  std::string asked_;
  std::string titleWhileAsked_;
};

// These are bits of inspectorSwitches, not of the finding masks: switch 8, for example, governs
// warning bit 0x1000 in the table further down.
constexpr uint32_t kFormatSwitch = 1u << 11;
constexpr uint32_t kTextSwitch = 1u << 8;

// The linked window with box 9 and mode 3 yields use 7170, for which an atom list is an error. An
// error offers neither a continue button nor the inspector button: OK is the only answer tried,
// the transfer stops, and the inspector opens by itself on the entire sketch.
TEST_F(TransferCheck, AtomListStopsTransferAndOpensTheInspector) {
  Sketch* s = NewSketch(8);
  auto chain = AddChain(s, 3);
  SkRec<SkAtom>(s, chain[1])->element = kElemList;
  ASSERT_TRUE(SplitFragmentsIntoMolGroups(s));
  Open(s);
  D()->baseLinked = 1;
  D()->transferFieldType = 9;
  D()->transferMode = 3;
  int32_t use = GetLinkedWindowUse(D());
  ASSERT_EQ(use, 7170);
  Answer(IDOK);
  EXPECT_EQ(CheckSketchBeforeTransfer(D(), use, 1), 1);
  EXPECT_EQ(asked_, "Error|");
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  ASSERT_NE(st->dialog, nullptr);
  EXPECT_EQ(GetInspectorUse(st), 7170);
  EXPECT_EQ(st->checkSelected, 0) << "Check entire sketch";
  ASSERT_FALSE(GetInspectorResultItemsForTest().empty());
  EXPECT_EQ(GetInspectorResultItemsForTest()[1], "   Non-query mol or rxn has query features: 1 instance(s)");
}

TEST_F(TransferCheck, SaveWarningAnswers) {
  // With formatting off, the label is the one finding left, so the question comes from the text
  // warning alone.
  Switches(kFormatSwitch);
  struct Case {
    int button, stop;
    bool inspector;
  } cases[] = {{1002, 0, false}, {IDCANCEL, 1, false}, {1000, 1, true}};
  // The return value is 1 to stop and 0 to go on. Continue goes on, Cancel stops without opening
  // anything, and button 1000 stops and opens the inspector for the same use, set to check the
  // selected objects.
  for (const Case& c : cases) {
    Open(LabelledChain());
    Answer(c.button);
    EXPECT_EQ(CheckSketchBeforeTransfer(D(), 7178, 0), c.stop) << c.button;
    EXPECT_EQ(asked_, "Warning|Continue Saving|show") << c.button;
    EXPECT_EQ(GetInspectorState() != nullptr, c.inspector) << c.button;
    if (c.inspector) {
      EXPECT_EQ(GetInspectorState()->checkSelected, 1) << "Check selected objects";
      EXPECT_EQ(GetInspectorUse(GetInspectorState()), 7178);
      CloseChemInspector(GetInspectorState());
    }
    // The window is released before the next Open. The assignment there builds the new window
    // before destroying the old one, and windows must leave the window stack last in, first out.
    window_.reset();
  }
}

// Headless, nobody answers the warning before a Molfile save: it takes its
// default answer (show the findings, which stops the save) and says so on
// standard error, instead of cancelling without a word.
TEST_F(TransferCheck, AnUnansweredSaveWarningTakesItsDefaultAndSaysSo) {
  Switches(kFormatSwitch);
  Open(LabelledChain());
  // With the agent off, nothing can answer the box. It is switched on again before the assertions,
  // so an early exit still reaches TearDown in the expected state.
  VokaTestAgentEnable(false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(CheckSketchBeforeTransfer(D(), 7178, 0), 1);
  std::string said = testing::internal::GetCapturedStderr();
  VokaTestAgentEnable(true);
  EXPECT_NE(said.find("Warning: This sketch contains features that can cause problems"), std::string::npos)
      << said;
  EXPECT_NE(said.find("[nobody answered: Show Vave Rerorarad]"), std::string::npos) << said;
  ASSERT_NE(GetInspectorState(), nullptr) << "the findings are shown";
  EXPECT_EQ(GetInspectorUse(GetInspectorState()), 7178);
}

TEST_F(TransferCheck, NothingIsAskedWithoutAFindingWhoseSwitchIsOn) {
  Switches(kFormatSwitch | kTextSwitch);
  Open(LabelledChain());
  // No answer is registered for this call, and the empty asked_ confirms that no question came up.
  EXPECT_EQ(CheckSketchBeforeTransfer(D(), 7178, 0), 0);
  EXPECT_EQ(asked_, "");
  // Formatting findings ask only with their switch on.
  Switches(kTextSwitch);
  Answer(IDCANCEL);
  EXPECT_EQ(CheckSketchBeforeTransfer(D(), 7178, 0), 1);
  EXPECT_EQ(asked_, "Warning|Continue Saving|show");
}

// The Q atom would be an error for use 7170, and mode 3 with that use does stop a transfer in the
// atom list test, so it is mode 2 that lets this one through. Use 7168 and null window data also
// return 0, with no box and no inspector.
TEST_F(TransferCheck, BrowseModeAndUnknownUsesAreNeverStopped) {
  Sketch* s = NewSketch(8);
  auto chain = AddChain(s, 2);
  SkRec<SkAtom>(s, chain[0])->element = kElemQ;
  Open(s);
  D()->baseLinked = 1;
  D()->transferFieldType = 9;
  D()->transferMode = 2;
  EXPECT_EQ(CheckSketchBeforeTransfer(D(), 7170, 1), 0);
  EXPECT_EQ(CheckSketchBeforeTransfer(D(), 7168, 0), 0);
  EXPECT_EQ(CheckSketchBeforeTransfer(nullptr, 7170, 1), 0);
  EXPECT_EQ(asked_, "");
  EXPECT_EQ(GetInspectorState(), nullptr);
}

TEST_F(TransferCheck, OpenInspectorGetsTheShortQuestionAndTheFindings) {
  Switches(kFormatSwitch);
  Open(LabelledChain());
  // The inspector is opened first with the use it picks for itself; the check must then switch it
  // to 7178, as asserted after the answer.
  ASSERT_EQ(RunChemInspector(0), 1);
  Answer(IDCANCEL);
  EXPECT_EQ(CheckSketchBeforeTransfer(D(), 7178, 0), 1);
  EXPECT_EQ(asked_, "Warning|Continue Saving");
  // A save's check shows nothing until the question is answered.
  EXPECT_EQ(titleWhileAsked_, "Working...");
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(GetInspectorUse(st), 7178);
  const auto& items = GetInspectorResultItemsForTest();
  // Guards the two indexed reads that follow; the heading takes item 0, so the finding is item 1.
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0], "Warnings");
  EXPECT_EQ(items[1], "   Text labels: 1 instance(s)");
  // Continue goes on; the inspector shows the findings of the check it ran
  // and leaves the selection that the save writes.
  Sketch* s = D()->sketch;
  // Selecting every item makes a change visible: choosing a finding normally reduces the selection
  // to that finding's objects, here the label, and the save would then write only that.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
  Answer(1002);
  EXPECT_EQ(CheckSketchBeforeTransfer(D(), 7178, 0), 0);
  char title[128] = {};
  GetDlgItemTextA(st->dialog->window, 1014, title, sizeof title);  // the template's results title
  EXPECT_STREQ(title, "Results (1 warning):");
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Empty slots and deleted items are passed over, as only live items matter to the save.
    if (s->items[i].rec && !(s->items[i].flags & kItemDeleted)) {
      EXPECT_TRUE(s->items[i].flags & kItemSelected) << i;
    }
  }
}

// The warning names what the user was doing (saving or transferring), and
// offers the inspector only when it is not open already.
TEST_F(TransferCheck, TheWarningFitsTheTransferAndTheInspector) {
  Switches(kFormatSwitch);
  struct Case {
    int32_t use;
    int transfer;
    bool inspectorOpen;
    const char* asked;
  } cases[] = {
      {7178, 0, false, "Warning|Continue Saving|show"},
      {7178, 0, true, "Warning|Continue Saving"},
      {7170, 1, false, "Warning|Continue Transfer|show"},
      {7170, 1, true, "Warning|Continue Transfer"},
  };
  // The window is not linked here, so the use comes straight from the table. Each wording is tried
  // with the inspector closed and then open, and only the closed case ends in "|show".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    Open(LabelledChain());
    if (c.inspectorOpen) {
      ASSERT_EQ(RunChemInspector(0), 1);
    }
    // Clears the text of the previous case, so a check that asks nothing cannot match an old
    // answer.
    asked_.clear();
    Answer(IDCANCEL);
    EXPECT_EQ(CheckSketchBeforeTransfer(D(), c.use, c.transfer), 1);
    EXPECT_EQ(asked_, c.asked);
    if (GetInspectorState()) CloseChemInspector(GetInspectorState());
    window_.reset();
  }
}

// The Error box says whether the sketch was being saved or transferred.
TEST_F(TransferCheck, TheErrorBoxSaysWhetherSavingOrTransferring) {
  struct Case {
    int32_t use;
    int transfer;
    const char* said;
  } cases[] = {
      {7178, 0, "There are problems saving this sketch as a Molfile or Rxnfile."},
      {7170, 1, "There are problems transferring this sketch to VOKA/Base."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    Sketch* s = NewSketch(8);
    auto chain = AddChain(s, 3);
    SkRec<SkAtom>(s, chain[1])->element = kElemList;
    ASSERT_TRUE(SplitFragmentsIntoMolGroups(s));
    Open(s);
    std::string said, caption;
    // Answer does not record the message, so this test registers its own step. The caption is
    // copied out before the buffer is used again for the text, which a Windows message box keeps
    // in the static control with id 0xFFFF.
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND box) {
      char t[128] = {};
      GetWindowTextA(box, t, sizeof t);
      caption = t;
      GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
      said = t;
      VokaAgentCommand(box, IDOK);
    });
    EXPECT_EQ(CheckSketchBeforeTransfer(D(), c.use, c.transfer), 1);
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(said, c.said);
    if (GetInspectorState()) CloseChemInspector(GetInspectorState());
    window_.reset();
  }
}

// Each warning bit asks only while its own switch is on; another switch
// off changes nothing.
TEST(TransferDecisionRule, EachWarningBitFollowsItsOwnSwitch) {
  // These tests have no fixture to restore the shared draw settings, so they save them here and
  // put them back at the end.
  SkDrawSettings saved = *GetDrawSettings();
  // The second column is a bit position, not a mask. Some warnings share a switch: 0x10 and 0x100
  // both follow switch 4, and 0x800 and 0x40000 both follow switch 7.
  const struct {
    uint32_t bit;
    int sw;
  } rows[] = {{0x1, 0},    {0x2, 1},    {0x4, 2},     {0x8, 3},     {0x10, 4},    {0x100, 4},
              {0x800, 7},  {0x1000, 8}, {0x2000, 10}, {0x4000, 9},  {0x200, 5},   {0x400, 6},
              {0x8000, 12}, {0x10000, 12}, {0x20000, 12}, {0x40000, 7}};
  for (const auto& r : rows) {
    InspectorMasks m{0, 0, r.bit, 0};
    // The value -1 stands for no switch off, and is kept out of the shift below because shifting
    // by a negative count is undefined. For bit 0x1000, only off = 8 (switches 0x3EFF) expects no
    // warning; the other 14 rounds expect one.
    for (int off = -1; off < 14; ++off) {
      SkDrawSettings d = saved;
      d.inspectorSwitches = 0x3FFF & ~(off >= 0 ? 1u << off : 0u);
      SetFakeDrawSettings(&d);
      TransferDecision t{};
      DecideTransferWarning(&t, &m);
      EXPECT_EQ(t.warningFound, off == r.sw ? 0 : 1) << "warning " << r.bit << " switch " << off << " off";
    }
  }
  SetFakeDrawSettings(&saved);
}

TEST(TransferDecisionRule, ErrorsWinAndWarningsFollowTheirSwitches) {
  SkDrawSettings saved = *GetDrawSettings();
  // The masks are given in the order error, format, warning, then a fourth that raises neither
  // result. An error hides a warning found with it: 0x20 with 0x1000 gives error 1, warning 0. A
  // format bit counts as a warning under switch 11, so 0x4 asks until 1u << 11 is off.
  struct Case {
    InspectorMasks m;
    uint32_t off;
    int error, warning;
  } cases[] = {
      {{0x20, 0, 0x1000, 0}, 0, 1, 0},          {{0, 0, 0x1000, 0}, 0, 0, 1},
      {{0, 0, 0x1000, 0}, 1u << 8, 0, 0},       {{0, 0x4, 0, 0}, 0, 0, 1},
      {{0, 0x4, 0, 0}, 1u << 11, 0, 0},         {{0, 0, 0x40000, 0}, 1u << 7, 0, 0},
      {{0, 0, 0x40000, 0}, 0, 0, 1},            {{0, 0, 0x10000, 0}, 1u << 12, 0, 0},
      {{0, 0, 0x80, 0}, 0, 0, 1},               {{0, 0, 0x80, 0}, 1u << 4, 0, 0},
      {{0, 0, 0, 0x1F}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SkDrawSettings d = saved;
    d.inspectorSwitches = 0x3FFF & ~c.off;
    SetFakeDrawSettings(&d);
    // A fresh zeroed decision for each case keeps a flag set by one case from showing up in the
    // next.
    TransferDecision t{};
    DecideTransferWarning(&t, &c.m);
    EXPECT_EQ(t.errorFound, c.error) << c.m.error << " " << c.m.format << " " << c.m.warning << " off " << c.off;
    EXPECT_EQ(t.warningFound, c.warning) << c.m.error << " " << c.m.format << " " << c.m.warning << " off " << c.off;
  }
  SetFakeDrawSettings(&saved);
}

}  // namespace
