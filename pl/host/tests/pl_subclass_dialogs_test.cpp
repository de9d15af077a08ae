// Application dialogs taken over by a PL routine named by
// SubclassAppDialogTrigger.
#include "core/dialogs/dialog_engine.h"
#include "pl/host/tests/pl_dialog_fixture.h"

namespace pl {
namespace {

// Checks how a PL routine takes over an application dialog. A loaded program's
// SubclassAppDialogTrigger names the routine through SetTriggerString; QELDialogBox then gives
// each event to the routine, and AppCallback gets those it answers with 0. A nonzero answer claims
// the event. One take-over can be in force at a time, and it has to end before another dialog is
// offered. AppCallback records what reaches it in two globals that SetUp resets.
constexpr uint16_t kAppTemplate = 730;
constexpr uint16_t kInnerTemplate = 731;

// Goes on the end of a proc line. The five parameters take 20 bytes, hence "ret 20", and the
// result lies below them: at -19 without parameters, at -19 - 20 = -39 here.
const char* const kFiveInts =
    "result int 4 param int 4 param int 4 param int 4 param int 4 param int 4";

// The trigger names routine; SUB answers value for every event.
std::string TakingOver(const std::string& routine, int value) {
  // The trigger stores the boolean from SetTriggerString in a global byte, which takes it off the
  // stack, and then answers 1. MAIN's "reserve 12" makes the room for that global.
  return std::string("stack 512\nproc MAIN 0 0\n  reserve 12\n  ret 0\n") +
         "proc SubclassAppDialogTrigger 1 1 result int 4\n  xres SetTriggerString\n  pushs \"" +
         routine + "\"\n  xcall SetTriggerString\n  storeb 1 1\n  pushi 1\n  storei 0 -19\n" +
         "  ret 0\nproc SUB 2 1 " + kFiveInts + "\n  pushi " + std::to_string(value) +
         "\n  storei 0 -39\n  ret 20\n";
}

int g_appEvents = 0;
bool g_appSawOk = false;

// The application's own callback: OK ends the dialog with 7.
int32_t AppCallback(QELEvent* event) {
  // Counted before the event is looked at, so events left to the engine count too.
  ++g_appEvents;
  if (event->message == WM_COMMAND && LOWORD(event->wparam) == IDOK) {
    g_appSawOk = true;
    // 7 is neither IDOK nor IDCANCEL, nor a value the tests pass to 4022, so a result of 7 shows
    // that this callback ended the dialog.
    QELEndDialog(event->record, 7);
    return 1;
  }
  return 0;
}

class SubclassTest : public PLDialogTest {
 protected:
  void SetUp() override {
    PLDialogTest::SetUp();
    g_appEvents = 0;
    g_appSawOk = false;
  }
  TestDialogResource app_{kAppTemplate,
                          "App Dialog",
                          {{"Button", "OK", IDOK, BS_DEFPUSHBUTTON, 10, 70, 40, 14},
                           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON, 60, 70, 40, 14}}};
  TestDialogResource inner_{kInnerTemplate,
                            "Inner",
                            {{"Button", "OK", IDOK, BS_DEFPUSHBUTTON, 10, 70, 40, 14}}};
};

TEST_F(SubclassTest, OnlyAnIntegerFunctionOfFiveIntegersIsAccepted) {
  // Each variant departs from FIVE in one way: the number of parameters, an 8 byte string in third
  // place, or a real result. The offsets follow: REAL stores at -43 because its 8 byte result
  // starts 4 bytes below FIVE's -39.
  ASSERT_EQ(Load("s.epl",
                 std::string("stack 256\nproc MAIN 0 0\n  ret 0\n") + "proc FIVE 1 1 " +
                     kFiveInts + "\n  pushi 0\n  storei 0 -39\n  ret 20\n" +
                     "proc FOUR 2 1 result int 4 param int 4 param int 4 param int 4 param int 4\n"
                     "  pushi 0\n  storei 0 -35\n  ret 16\n"
                     "proc STRING 3 1 result int 4 param int 4 param int 4 param string 8 "
                     "param int 4 param int 4\n  pushi 0\n  storei 0 -43\n  ret 24\n"
                     "proc SIX 4 1 " + kFiveInts + " param int 4\n  pushi 0\n  storei 0 -43\n"
                     "  ret 24\n"
                     "proc REAL 5 1 result real 8 param int 4 param int 4 param int 4 param int 4 "
                     "param int 4\n  pushr 0\n  storer 0 -43\n  ret 20\n"),
            1);
  struct Case {
    const char* routine;
    bool accepted;
  } cases[] = {{"FIVE", true},  {"five", true},  {"FOUR", false}, {"STRING", false},
               {"SIX", false},  {"REAL", false}, {"NONE", false}};
  for (const Case& c : cases) {
    // An accepted routine stays in force, so without this reset the cases after the first would be
    // refused for that reason alone.
    PLResetAppDialogSubclassForTest();
    EXPECT_EQ(SetAppDialogSubclassProc(c.routine), c.accepted) << c.routine;
  }
  // While one is accepted, nothing else is.
  PLResetAppDialogSubclassForTest();
  ASSERT_TRUE(SetAppDialogSubclassProc("FIVE"));
  // "five" is accepted in the loop above, so it is refused here because a routine is already set.
  EXPECT_FALSE(SetAppDialogSubclassProc("five"));
  EXPECT_FALSE(CanSubclassAppDialog());
}

TEST_F(SubclassTest, RoutineAnsweringZeroLeavesTheDialogAsItWas) {
  ASSERT_EQ(Load("s.epl", TakingOver("SUB", 0)), 1);
  VokaAgentWhenWindow("#32770", "App Dialog", [](HWND d) { VokaAgentCommand(d, IDOK); });
  EXPECT_EQ(QELDialogBox(nullptr, kAppTemplate, AppCallback), 7);
  EXPECT_TRUE(g_appSawOk);
  EXPECT_TRUE(CanSubclassAppDialog());
  EXPECT_EQ(UserDialogDepthForTest(), 0);
}

TEST_F(SubclassTest, ClaimedOkKeepsTheDialogUntilEndUserDialogAndNestedDialogsAreNotOffered) {
  ASSERT_EQ(Load("s.epl", TakingOver("SUB", -1)), 1);
  int innerEvents = -1;
  bool offeredInside = true;
  VokaAgentWhenWindow("#32770", "App Dialog", [&](HWND d) {
    VokaAgentCommand(d, IDOK);
    // Lets the OK command be handled before the test looks at the dialog's state.
    PumpMessages();
    offeredInside = CanSubclassAppDialog();
    VokaAgentWhenWindow("#32770", "Inner", [](HWND inner) { VokaAgentCommand(inner, IDOK); });
    // Reset so that innerEvents counts the inner dialog alone; the second reset keeps those events
    // out of the final check on the outer one.
    g_appEvents = 0;
    EXPECT_EQ(QELDialogBox(nullptr, kInnerTemplate, AppCallback), 7);
    innerEvents = g_appEvents;
    g_appEvents = 0;
    int32_t value = 5;
    // The inner dialog has ended, so the outer one is current again and ends with 5.
    EXPECT_EQ(Call(4022, {&value}), -1);
  });
  EXPECT_EQ(QELDialogBox(nullptr, kAppTemplate, AppCallback), 5);
  EXPECT_FALSE(offeredInside);
  EXPECT_GT(innerEvents, 0);       // the inner dialog ran on its own callback
  EXPECT_EQ(g_appEvents, 0);       // the routine claimed every outer event
  // The next dialog is offered again.
  EXPECT_TRUE(CanSubclassAppDialog());
  VokaAgentWhenWindow("#32770", "App Dialog", [](HWND) {
    int32_t value = 6;
    Call(4022, {&value});
  });
  EXPECT_EQ(QELDialogBox(nullptr, kAppTemplate, AppCallback), 6);
}

TEST_F(SubclassTest, NegativeAnswerReachesTheEngineAsItsAbsoluteValue) {
  ASSERT_EQ(Load("s.epl", TakingOver("SUB", -7)), 1);
  ASSERT_TRUE(SetAppDialogSubclassProc("SUB"));
  QELEventProc callback = BeginAppDialogSubclass(AppCallback);
  ASSERT_EQ(callback, &AppDialogSubclassCallback);
  // The callback is called directly, without a window. The low word of wparam is control 300 and
  // the high word is notification code 5, which 4043 reads back below.
  QELEvent event{nullptr, WM_COMMAND, MAKEWPARAM(300, 5), 0};
  EXPECT_EQ(callback(&event), 7);
  EXPECT_EQ(g_appEvents, 0);
  int32_t notify = -1;
  Call(4043, {}, &notify);
  EXPECT_EQ(notify, 5);
  // Pairs with BeginAppDialogSubclass: it gives back the stack entry and lets the next dialog be
  // offered.
  EndAppDialogSubclass();
  EXPECT_EQ(UserDialogDepthForTest(), 0);
  EXPECT_TRUE(CanSubclassAppDialog());
}

TEST_F(SubclassTest, FullStackDropsTheTakeOverAndTheDialogRunsNormally) {
  ASSERT_EQ(Load("s.epl", TakingOver("SUB", -1)), 1);
  // Leaves no entry for the take-over. SUB would claim OK and keep the dialog open, so the result
  // 7 shows that it was not asked.
  for (int i = 0; i < kMaxUserDialogs; ++i) ASSERT_NE(PushUserDialogEntry(), nullptr);
  VokaAgentWhenWindow("#32770", "App Dialog", [](HWND d) { VokaAgentCommand(d, IDOK); });
  EXPECT_EQ(QELDialogBox(nullptr, kAppTemplate, AppCallback), 7);
  EXPECT_TRUE(g_appSawOk);
  EXPECT_TRUE(CanSubclassAppDialog());
}

TEST_F(SubclassTest, TakenOverPLDialogKeepsItsOwnProcedureOnItsOwnEntry) {
  // The routine leaves every event; the PL dialog's own procedure claims
  // OK, so the dialog stays open until the program ends it.
  ASSERT_EQ(Load("s.epl", TakingOver("SUB", 0)), 1);
  ASSERT_EQ(Load("d.epl", DialogProcAnswering("DLG", 1)), 1);
  VokaAgentWhenWindow("#32770", "App Dialog", [](HWND d) {
    VokaAgentCommand(d, IDOK);
    PumpMessages();
    int32_t value = 4;
    Call(4022, {&value});
  });
  int32_t module = 0;
  int32_t templateId = kAppTemplate;
  char program[] = "d";
  char proc[] = "DLG";
  int32_t result = -1;
  // The take-over and the PL dialog are both in force here, yet a single 4022 ends the dialog with
  // 4 and the stack is empty afterwards.
  Call(4020, {&module, &templateId, program, proc}, &result);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(UserDialogDepthForTest(), 0);
}

}  // namespace
}  // namespace pl
