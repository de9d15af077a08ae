// Dialogs driven by PL procedures: ending, refusals, nesting, the current
// dialog, and modeless PL dialogs.
#include "pl/host/tests/pl_dialog_fixture.h"

namespace pl {
namespace {

// Opens PL dialogs, modal through 4020 and modeless through 4074 or PLModelessUserDialogBox, and
// checks how they end, nest and get refused. A modal call blocks inside Run, so a test queues its
// agent step first and looks at the live dialog from within that step. The assembled procedures
// answer a fixed integer: 0 leaves an event to the engine, while 1 claims it, so that OK no longer
// closes the dialog and 4022 has to. The open dialogs share one stack, whose newest entry is the
// current dialog.
constexpr uint16_t kTemplate = 720;
constexpr uint16_t kInnerTemplate = 721;
// Id of the first modeless slot; slot i has this plus i, so the five slots run from 23123 to
// 23127.
constexpr int32_t kFirstModeless = 23123;

class UserDialogTest : public PLDialogTest {
 protected:
  // Drops the argument error; a test that needs it makes the call itself. The seed -999 differs
  // from the refusal codes -1, -2 and -3, so an unwritten result stands out.
  int32_t Run(const char* program, const char* proc, int32_t templateId = kTemplate) {
    int32_t module = 0;
    int32_t result = -999;
    Call(4020, {&module, &templateId, const_cast<char*>(program), const_cast<char*>(proc)},
         &result);
    return result;
  }
  TestDialogResource dialog_{kTemplate,
                             "PL Dialog",
                             {{"Button", "OK", IDOK, BS_DEFPUSHBUTTON, 10, 70, 40, 14},
                              {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON, 60, 70, 40, 14},
                              {"Button", "Other", 300, BS_PUSHBUTTON, 110, 70, 40, 14},
                              {"Edit", "", 301, ES_AUTOHSCROLL, 10, 10, 80, 12}}};
  TestDialogResource inner_{kInnerTemplate,
                            "Inner",
                            {{"Button", "OK", IDOK, BS_DEFPUSHBUTTON, 10, 70, 40, 14}}};
};

TEST_F(UserDialogTest, ProcedureAnsweringZeroLeavesOkAndCancelToTheDialog) {
  ASSERT_EQ(Load("d.epl", DialogProcAnswering("DLG", 0)), 1);
  struct Case {
    UINT button;
    int32_t result;
  } cases[] = {{IDOK, 1}, {IDCANCEL, 0}};
  for (const Case& c : cases) {
    VokaAgentWhenWindow("#32770", "PL Dialog", [&c](HWND dialog) {
      VokaAgentCommand(dialog, 300);  // left to the engine: the dialog stays
      VokaAgentCommand(dialog, c.button);
    });
    EXPECT_EQ(Run("", "DLG"), c.result) << c.button;
    // Shows that the step ran. The result alone would not: Cancel gives 0, and so does a dialog
    // that could not be opened.
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  }
  EXPECT_EQ(UserDialogDepthForTest(), 0);
}

TEST_F(UserDialogTest, ProcedureClaimingOkKeepsTheDialogUntilEndUserDialog) {
  ASSERT_EQ(Load("d.epl", DialogProcAnswering("DLG", 1)), 1);
  bool stillOpen = false;
  // The messages as the procedure reads them (4021): when the dialog is
  // up the last was its paint (15), a button is a command (273) with its
  // control.
  int32_t first = 0, command = 0, control = 0, none = 0;
  VokaAgentWhenWindow("#32770", "PL Dialog", [&](HWND dialog) {
    Call(4021, {&first, &none});
    VokaAgentCommand(dialog, IDOK);
    // The command has to be handled before 4021 is asked again, or it would still tell of the
    // earlier message.
    PumpMessages();
    Call(4021, {&command, &control});
    stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    // 9 is neither the 1 of OK nor the 0 of Cancel, so the result must come from 4022.
    int32_t value = 9;
    Call(4022, {&value});
  });
  EXPECT_EQ(Run("d", "DLG"), 9);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(first, 15);
  EXPECT_EQ(command, 273);
  EXPECT_EQ(control, IDOK);
}

// A procedure that puts the focus on the edit field at every event, also
// after the initialisation; the next dialog's focus is the engine's again.
TEST_F(UserDialogTest, SelectingATextLeavesTheNextDialogsFirstFocusToTheEngine) {
  // SEL and PLAIN both answer 0, so the engine handles the events in either case and the focus
  // call is the difference between them.
  const std::string selecting =
      "stack 256\nproc MAIN 0 0\n  reserve 12\n  ret 0\n"
      "proc SEL 1 1 result int 4\n  xres SelectDialogItemText\n  pushi 301\n  xcall SelectDialogItemText\n"
      "  pushi 0\n  storei 0 -19\n  ret 0\n"
      "proc PLAIN 2 1 result int 4\n  pushi 0\n  storei 0 -19\n  ret 0\n";
  ASSERT_EQ(Load("f.epl", selecting), 1);
  // The engine's first focus is the first field that takes the tab key.
  constexpr uint16_t kFocusTemplate = 722;
  // The same controls as dialog_, but with WS_TABSTOP on OK and on the edit field. OK comes first
  // in the template, so it is the engine's choice.
  TestDialogResource focusing{kFocusTemplate,
                              "PL Dialog",
                              {{"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 70, 40, 14},
                               {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON, 60, 70, 40, 14},
                               {"Button", "Other", 300, BS_PUSHBUTTON, 110, 70, 40, 14},
                               {"Edit", "", 301, ES_AUTOHSCROLL | WS_TABSTOP, 10, 10, 80, 12}}};
  auto focusOf = [&](const char* proc) {
    int32_t focused = -1;
    VokaAgentWhenWindow("#32770", "PL Dialog", [&](HWND dialog) {
      HWND f = GetFocus();
      // 0 means that the focus is outside the dialog; the seed -1 would remain if the step never
      // ran.
      focused = f != 0 && IsChild(dialog, f) ? GetDlgCtrlID(f) : 0;
      VokaAgentCommand(dialog, 300);
      VokaAgentCommand(dialog, IDCANCEL);
    });
    EXPECT_EQ(Run("f", proc, kFocusTemplate), 0) << proc;
    return focused;
  };
  // PLAIN runs before and after SEL: the first run gives the engine's own choice, the last shows
  // that SEL's choice of 301 is not carried over.
  const int32_t engine = focusOf("PLAIN");
  ASSERT_EQ(engine, IDOK);
  EXPECT_EQ(focusOf("SEL"), 301) << "the procedure's choice";
  EXPECT_EQ(focusOf("PLAIN"), engine);
}

TEST_F(UserDialogTest, UnfitProceduresAreRefusedBeforeAnyDialog) {
  ASSERT_EQ(Load("d.epl",
                 "stack 256\nproc MAIN 0 0\n  ret 0\n"
                 "proc WITHPARAM 1 1 result int 4 param int 4\n  pushi 0\n  storei 0 -23\n"
                 "  ret 4\n"
                 "proc REALRESULT 2 1 result real 8\n  pushr 0\n  storer 0 -23\n  ret 0\n"),
            1);
  // -1 means that the procedure is not found, -2 that it takes a parameter, -3 that its result is
  // not an integer. WITHPARAM exists in d but gives -1 under the program name "other". Lower case
  // still finds it, hence -2 and not -1.
  struct Case {
    const char* program;
    const char* proc;
    int32_t result;
  } cases[] = {{"", "NOSUCH", -1},     {"other", "WITHPARAM", -1}, {"d", "WITHPARAM", -2},
               {"", "withparam", -2},  {"d", "REALRESULT", -3}};
  for (const Case& c : cases) EXPECT_EQ(Run(c.program, c.proc), c.result) << c.proc;
  // No agent step is queued in this test, so a dialog that did open would have nobody to answer
  // it.
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(UserDialogDepthForTest(), 0);
}

TEST_F(UserDialogTest, EmptyProgramNameTakesTheHighestSlot) {
  // a is loaded first and would claim OK, keeping the dialog open. The result 1 therefore shows
  // that b, loaded after it, was asked.
  ASSERT_EQ(Load("a.epl", DialogProcAnswering("DLG", 1)), 1);
  ASSERT_EQ(Load("b.epl", DialogProcAnswering("DLG", 0)), 1);
  // b (answering 0) is asked: OK ends the dialog at once.
  VokaAgentWhenWindow("#32770", "PL Dialog", [](HWND dialog) { VokaAgentCommand(dialog, IDOK); });
  EXPECT_EQ(Run("", "DLG"), 1);
}

// Ten entries, the number of dialogs that nest; the eleventh dialog is
// not opened.
TEST_F(UserDialogTest, EleventhDialogIsNotOpened) {
  ASSERT_EQ(Load("d.epl", DialogProcAnswering("DLG", 0)), 1);
  // Bare entries fill the stack without opening ten windows. The refused Run gives 0 and adds no
  // entry, so the depth is still 10 afterwards.
  for (int i = 0; i < 10; ++i) ASSERT_NE(PushUserDialogEntry(), nullptr) << i;
  EXPECT_EQ(Run("", "DLG"), 0);
  EXPECT_EQ(UserDialogDepthForTest(), 10);
  EXPECT_EQ(PushUserDialogEntry(), nullptr);
}

TEST_F(UserDialogTest, NestedDialogHasTheOuterAsParentWhichIsCurrentAgainAfter) {
  ASSERT_EQ(Load("d.epl", DialogProcAnswering("DLG", 0)), 1);
  HWND outer = 0;
  HWND innerOwner = 0;
  int32_t innerResult = -1;
  HWND currentAfter = 0;
  VokaAgentWhenWindow("#32770", "PL Dialog", [&](HWND dialog) {
    outer = dialog;
    VokaAgentCommand(dialog, 300);
    // Queued from within the outer step, because the Run below blocks until the inner dialog has
    // been answered.
    VokaAgentWhenWindow("#32770", "Inner", [&](HWND inner) {
      // A dialog is a top-level window, so its link to the outer one is read as its owner.
      innerOwner = GetWindow(inner, GW_OWNER);
      VokaAgentCommand(inner, IDOK);
    });
    innerResult = Run("", "DLG", kInnerTemplate);
    // Read after the inner dialog has ended and before the outer one is cancelled, the one moment
    // that shows the outer as current again.
    currentAfter = PLGetUserDialogWindow() != nullptr ? PLGetUserDialogWindow()->window : 0;
    VokaAgentCommand(dialog, IDCANCEL);
  });
  EXPECT_EQ(Run("", "DLG"), 0);
  EXPECT_EQ(innerResult, 1);
  EXPECT_EQ(innerOwner, outer);
  EXPECT_EQ(currentAfter, outer);
}

TEST_F(UserDialogTest, EventQueriesOutsideAnyDialogGiveZero) {
  int32_t message = 7;
  int32_t control = 7;
  // The seeds of 7 show that the zeros are written. The two event queries, 4021 and 4043, give
  // zeros without an error; 4086 and 4022 report that there is no active window.
  EXPECT_EQ(Call(4021, {&message, &control}), -1);
  EXPECT_EQ(message, 0);
  EXPECT_EQ(control, 0);
  int32_t code = 7;
  Call(4043, {}, &code);
  EXPECT_EQ(code, 0);
  int32_t x = 7;
  int32_t y = 7;
  EXPECT_EQ(Call(4086, {&x, &y}), kArgErrNoActiveWindow);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  int32_t value = 1;
  EXPECT_EQ(Call(4022, {&value}), kArgErrNoActiveWindow);
}

TEST_F(UserDialogTest, AllFiveModelessSlotsCanBeUsed) {
  int32_t ids[kMaxModelessUserDialogs] = {};
  for (int i = 0; i < kMaxModelessUserDialogs; ++i) {
    ids[i] = PLModelessUserDialogBox(0, kTemplate);
    EXPECT_EQ(ids[i], kFirstModeless + i);
  }
  // With the five slots taken, another dialog gets id 0.
  EXPECT_EQ(PLModelessUserDialogBox(0, kTemplate), 0);
  // The newest is the current dialog; closing it makes the one before current.
  EXPECT_EQ(PLGetUserDialogWindow(), GetModelessDialogWindPtr(ids[4]));
  PLEndModelessUserDialogBox(ids[4]);
  EXPECT_EQ(PLGetUserDialogWindow(), GetModelessDialogWindPtr(ids[3]));
  // The slot just freed is used again, with the same id as before.
  EXPECT_EQ(PLModelessUserDialogBox(0, kTemplate), ids[4]);
  // Closes the oldest first, the reverse of the order in which they became current; none is
  // current at the end.
  for (int32_t id : ids) PLEndModelessUserDialogBox(id);
  EXPECT_EQ(PLGetUserDialogWindow(), nullptr);
}

TEST_F(UserDialogTest, ModelessDialogStaysOpenOnCancelUntilClosed) {
  int32_t module = 0;
  int32_t templateId = kTemplate;
  char none[] = "";
  int32_t id = 0;
  EXPECT_EQ(Call(4074, {&module, &templateId, none, none}, &id), -1);
  ASSERT_EQ(id, kFirstModeless);
  QELWindowRecord* record = GetModelessDialogWindPtr(id);
  ASSERT_NE(record, nullptr);
  HWND window = record->window;
  // Sent straight to the window, so it has been handled on return; a modal dialog would have ended
  // with 0.
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  PumpMessages();
  EXPECT_TRUE(IsWindow(window));
  // A second one while it is open: 0 and nothing reported.
  int32_t second = -1;
  // Intrinsic 4074 allows one modeless dialog at a time, although PLModelessUserDialogBox has five
  // slots.
  EXPECT_EQ(Call(4074, {&module, &templateId, none, none}, &second), -1);
  EXPECT_EQ(second, 0);
  // A modal PL dialog is refused meanwhile.
  ASSERT_EQ(Load("d.epl", DialogProcAnswering("DLG", 0)), 1);
  int32_t result = -1;
  char proc[] = "DLG";
  EXPECT_EQ(Call(4020, {&module, &templateId, none, proc}, &result), kArgErrFailed);
  EXPECT_EQ(result, 0);
  // The id of the next slot, which is not open: closing it is a value error and leaves the open
  // dialog alone.
  int32_t wrong = kFirstModeless + 1;
  EXPECT_EQ(Call(4075, {&wrong}), kArgErrValue);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(Call(4075, {&id}), -1);
  EXPECT_FALSE(IsWindow(window));
  // With the first dialog closed, 4074 opens one again and it gets the first slot's id.
  EXPECT_EQ(Call(4074, {&module, &templateId, none, none}, &second), -1);
  EXPECT_EQ(second, kFirstModeless);
  EXPECT_EQ(Call(4075, {&second}), -1);
}

TEST_F(UserDialogTest, HostServiceNamesTheCurrentDialogsWindow) {
  int32_t handle = -1;
  EXPECT_EQ(Call(11901, {}, &handle), -1);
  // Having no dialog is no error for this call: it reports nothing and gives the handle 0.
  EXPECT_EQ(handle, 0);
  int32_t id = PLModelessUserDialogBox(0, kTemplate);
  ASSERT_NE(id, 0);
  Call(11901, {}, &handle);
  EXPECT_EQ(handle, static_cast<int32_t>(GetModelessDialogWindPtr(id)->window));
  PLEndModelessUserDialogBox(id);
}

TEST_F(UserDialogTest, ClaimedMousePressCapturesUntilRelease) {
  ASSERT_EQ(Load("d.epl", DialogProcAnswering("DLG", 1)), 1);
  HWND captured = 0;
  // Starts as nonzero, so the 0 expected after the release must come from GetCapture.
  HWND afterRelease = static_cast<HWND>(1);
  int32_t x = 0;
  int32_t y = 0;
  int32_t moved = 0, movedControl = 0;
  VokaAgentWhenWindow("#32770", "PL Dialog", [&](HWND dialog) {
    VokaAgentMouseDown(dialog, 2, 45, VOKA_BUTTON_LEFT);
    // Each mouse action is pumped before the state is read, so that the dialog has handled it by
    // then.
    PumpMessages();
    captured = GetCapture();
    VokaAgentMouseMove(dialog, 3, 47);
    PumpMessages();
    Call(4086, {&x, &y});
    // Asked before the button goes up, since the release would take the place of the move as the
    // last message.
    Call(4021, {&moved, &movedControl});
    VokaAgentMouseUp(dialog, 3, 47, VOKA_BUTTON_LEFT);
    PumpMessages();
    afterRelease = GetCapture();
    // The procedure claims every event, so the dialog has to be ended from here.
    int32_t value = 3;
    Call(4022, {&value});
  });
  EXPECT_EQ(Run("", "DLG"), 3);
  EXPECT_NE(captured, static_cast<HWND>(0));
  EXPECT_EQ(afterRelease, static_cast<HWND>(0));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 47);
  EXPECT_EQ(moved, 512);  // a mouse move as the procedure reads it
}

}  // namespace
}  // namespace pl
