// The model-coordinate questions, answered by the test agent.
#include "sketch/geometry/tests/lost_coords_answer.h"
#include "platform/test_agent.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>


namespace {

// New items come selected; the tests start from no selection.
void Deselect(Sketch* s) {
  // The null test lets the recursion pass in the child of any item, including one that has none.
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    Deselect(GetObjChildSketch(s, i));
  }
}

// The agent, the pending undo request and the scripted answer are shared by the whole process, so
// each test starts by resetting them. An answer of -1 brings back the real dialog after a test
// that scripted one.
class ModelConfirm : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    SetPendingUndoRequest(0);
    ScriptLostCoordsAnswer(-1);
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    SetPendingUndoRequest(0);
  }
  // Answers the next dialog of that caption with the button.
  void Answer(const char* caption, UINT button) {
    // Has to be called before the code that opens the dialog, because a modal dialog does not
    // return until it is answered. #32770 is the Windows class of dialogs; button 1 is OK and 2 is
    // Cancel.
    VokaAgentWhenWindow("#32770", caption, [button](HWND dialog) { VokaAgentCommand(dialog, button); });
  }
};

constexpr const char* kLost = "Lost Original Coordinates";
// The blank at the end belongs to the caption being matched.
constexpr const char* kLose = "Lose Original Coordinates ";

TEST_F(ModelConfirm, BothDialogsEndOnTheirTwoButtons) {
  Answer(kLost, 1);
  EXPECT_EQ(LostOriginalCoordsDialog(nullptr), 1);
  Answer(kLost, 2);
  EXPECT_EQ(LostOriginalCoordsDialog(nullptr), 0);
  Answer(kLose, 1);
  EXPECT_EQ(AskLoseOriginalCoords(nullptr), 1);
  Answer(kLose, 2);
  EXPECT_EQ(AskLoseOriginalCoords(nullptr), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The sense is the reverse of the dialog's: ConfirmModelEdit gives 0 to go ahead and 1 to stop,
// while the dialog gives 1 for OK.
TEST_F(ModelConfirm, EditOfAModelAsksOnceOkDropsTheStateUndoKeepsIt) {
  SketchHolder s(NewSketch(4));
  AddChain(s, 2);
  EXPECT_EQ(ConfirmModelEdit(s), 0);  // no model: no question
  s->modelState = kModel;
  Answer(kLost, 1);
  EXPECT_EQ(ConfirmModelEdit(s), 0);
  EXPECT_EQ(s->modelState, kModelPlain);
  s->modelState = kModelRotated;
  Answer(kLost, 2);
  EXPECT_EQ(ConfirmModelEdit(s), 1);
  EXPECT_EQ(s->modelState, kModelRotated);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ModelConfirm, AScriptedAnswerStandsInForTheDialogAndIsCounted) {
  SketchHolder s(NewSketch(4));
  s->modelState = kModel;
  ScriptLostCoordsAnswer(1);
  // The counter is never reset, so only the difference from here can be checked.
  const int32_t asked = LostCoordsQuestionsAsked();  // counts for the process
  EXPECT_EQ(ConfirmModelEdit(s), 0);
  EXPECT_EQ(s->modelState, kModelPlain);
  EXPECT_EQ(LostCoordsQuestionsAsked(), asked + 1);
}

// Headless, nobody answers: the question takes its default button, OK,
// as a person pressing Enter would.
TEST_F(ModelConfirm, AnUnansweredQuestionTakesItsDefaultAnswer) {
  VokaTestAgentEnable(false);
  SketchHolder s(NewSketch(4));
  s->modelState = kModel;
  EXPECT_EQ(ConfirmModelEdit(s), 0);
  EXPECT_EQ(s->modelState, kModelPlain);
}

TEST_F(ModelConfirm, JoiningTwoModelsAlwaysAsks) {
  SketchHolder a(NewSketch(2));
  SketchHolder b(NewSketch(2));
  // Starts at -1 so that the 0 expected below proves the function wrote it.
  int asked = -1;
  EXPECT_EQ(ConfirmJoinModels(a, b, &asked), 0);
  EXPECT_EQ(asked, 0);
  a->modelState = kModel;
  b->modelState = kModel;
  Answer(kLost, 2);
  EXPECT_EQ(ConfirmJoinModels(a, b, &asked), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(GetPendingUndoRequest(), 1);
  // The refusal left a request pending; it is cleared so that it does not carry over into the
  // accepted round.
  SetPendingUndoRequest(0);
  Answer(kLost, 1);
  EXPECT_EQ(ConfirmJoinModels(a, b, &asked), 0);
  EXPECT_EQ(a->modelState, kModelPlain);
  EXPECT_EQ(b->modelState, kModelPlain);
}

// Two groups below a top sketch.
struct Groups {
  SketchHolder top{NewSketch(4)};
  int32_t g1, g2;
  Sketch* c1;
  Sketch* c2;
  Groups() {
    Sketch* a = NewSketch(4);
    AddChain(a, 2);
    Sketch* b = NewSketch(4);
    AddChain(b, 2, 1000);
    g1 = AddChildSketchObj(top, a);
    g2 = AddChildSketchObj(top, b);
    c1 = GetObjChildSketch(top, g1);
    c2 = GetObjChildSketch(top, g2);
    // The groups and their atoms come selected, which would blur the tests that select just one
    // group or one atom.
    Deselect(top);
  }
};

// In all three functions 1 means go on and 2 means the user chose Undo. Each block builds new
// groups, so states changed in one do not reach the next.
TEST_F(ModelConfirm, LosingCoordinatesOfSelectedAndMultipleModels) {
  {
    Groups t;
    // No group is a model yet, so the answer is 1 with no dialog announced.
    EXPECT_EQ(AskLoseCoordsSelected(t.top, 0), 1);
    t.c1->modelState = kModel;
    t.top->items[t.g1].flags |= kItemSelected;
    Answer(kLose, 2);
    EXPECT_EQ(AskLoseCoordsSelected(t.top, 0), 2);
    EXPECT_EQ(t.c1->modelState, kModel);
    Answer(kLose, 1);
    EXPECT_EQ(AskLoseCoordsSelected(t.top, 0), 1);
    EXPECT_EQ(t.c1->modelState, kModelPlain);
  }
  {
    Groups t;
    t.c1->modelState = kModel;
    EXPECT_EQ(AskLoseCoordsMultipleModels(t.top), 1);  // one model: no question
    t.c2->modelState = kModelRotated;
    Answer(kLose, 1);
    EXPECT_EQ(AskLoseCoordsMultipleModels(t.top), 1);
    EXPECT_EQ(t.c1->modelState, kModelPlain);
    EXPECT_EQ(t.c2->modelState, kModelPlain);
  }
  {
    Groups t;
    t.c1->modelState = kModel;
    // One atom is selected but not its group, which makes the model partly selected.
    t.c1->items[0].flags |= kItemSelected;
    Answer(kLose, 2);
    EXPECT_EQ(AskLoseCoordsPartlySelected(t.top), 2);
    EXPECT_EQ(t.c1->modelState, kModel);
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
