// A PL program in the database program runs one of the program's own
// dialogs under its dialog procedure, as it does in the drawing program.
#include "base/shell/tests/base_program.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "pl/host/pl_dialogs_stack.h"
#include "platform/test_agent.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// SHOW runs the Network Connection dialog under DLG, which claims OK and
// ends the dialog with 42, and leaves every other event to the dialog.
constexpr const char* kProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 20
  ret 0
proc SHOW 1 1 result int 4
  xres RunUserDialog
  pushi 0
  pushi 4543
  pushs ""
  pushs "Dlg"
  xcall RunUserDialog
  storei 0 -19
  ret 0
proc DLG 2 1 result int 4
  lea 1 5
  lea 1 9
  xcall GetUserDialogEvent
  loadi 1 5
  pushi 273
  eqi
  jf leave
  loadi 1 9
  pushi 1
  eqi
  jf leave
  pushi 42
  xcall EndUserDialog
  pushi 1
  storei 0 -19
  ret 0
leave:
  pushi 0
  storei 0 -19
  ret 0
)";

class UserDialogProgram : public BaseProgramTest {};

TEST_F(UserDialogProgram, ADialogProcedureEndsTheDialogWithItsOwnValue) {
  ASSERT_EQ(Start(), 1);
  std::string path = Doc("dialog.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  VokaTestAgentEnable(true);
  struct Case {
    int32_t button;
    int32_t ended;
  } cases[] = {{IDOK, 42}, {IDCANCEL, 0}};
  for (const Case& c : cases) {
    bool shown = false;
    VokaAgentWhenWindow(nullptr, "Network Connection", [&](HWND dialog) {
      shown = true;
      SendMessageA(dialog, WM_COMMAND, c.button, 0);
    });
    int32_t ended = -1;
    ASSERT_EQ(pl::CallPLIntFunctionByName("Show", &ended), 0);
    EXPECT_TRUE(shown) << c.button;
    EXPECT_EQ(ended, c.ended) << c.button;
  }
  EXPECT_EQ(pl::UserDialogDepthForTest(), 0);
}

// NEST runs the Network Connection dialog under NEXT, whose OK opens the
// same dialog again from inside the procedure: each level ends with its
// inner level's value plus one, and the innermost with 101 after keeping
// the answer of the RunUserDialog that did not open. OPENED counts the
// initialisations, INNERMOST answers the kept value.
constexpr const char* kNestingProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 24
  ret 0
proc NEST 1 1 result int 4
  xres RunUserDialog
  pushi 0
  pushi 4543
  pushs ""
  pushs "Next"
  xcall RunUserDialog
  storei 0 -19
  ret 0
proc NEXT 2 1 result int 4
  lea 1 5
  lea 1 9
  xcall GetUserDialogEvent
  loadi 1 5
  pushi 272
  eqi
  jf command
  loadi 1 1
  pushi 1
  addi
  storei 1 1
  jmp leave
command:
  loadi 1 5
  pushi 273
  eqi
  jf leave
  loadi 1 9
  pushi 1
  eqi
  jf leave
  xres RunUserDialog
  pushi 0
  pushi 4543
  pushs ""
  pushs "Next"
  xcall RunUserDialog
  storei 1 17
  loadi 1 17
  pushi 100
  gti
  jf innermost
  loadi 1 17
  pushi 1
  addi
  xcall EndUserDialog
  jmp claimed
innermost:
  loadi 1 17
  storei 1 13
  pushi 101
  xcall EndUserDialog
claimed:
  pushi 1
  storei 0 -19
  ret 0
leave:
  pushi 0
  storei 0 -19
  ret 0
proc OPENED 3 1 result int 4
  loadi 1 1
  storei 0 -19
  ret 0
proc INNERMOST 4 1 result int 4
  loadi 1 13
  storei 0 -19
  ret 0
)";

// Dialogs a dialog procedure opens from its own OK nest as far as the
// machine can switch programs: each level holds three suspended runs (the
// run that opened the dialog, the switch to the dialog's program for an
// event and the call of its procedure), so with room for ten the fourth
// dialog still opens, but its procedure can no longer be called: it never
// sees its initialisation, and its OK is left to the dialog, which ends
// with 1. Every level then closes in turn, the stack of dialog entries is
// empty again and no dialog is left on the screen.
TEST_F(UserDialogProgram, DialogsOpenedFromDialogProceduresNestAsFarAsTheMachineCanSwitch) {
  ASSERT_EQ(Start(), 1);
  std::string path = Doc("nest.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kNestingProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  VokaTestAgentEnable(true);
  int seen = 0;
  int deepest = 0;
  // Each dialog is renamed once answered, so the next step finds the new
  // one; its OK opens the next level from inside the procedure.
  std::function<void(HWND)> answer = [&](HWND dialog) {
    ++seen;
    deepest = std::max(deepest, pl::UserDialogDepthForTest());
    SetWindowTextA(dialog, ("Level " + std::to_string(seen)).c_str());
    VokaAgentWhenWindow(nullptr, "Network Connection", answer);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  };
  VokaAgentWhenWindow(nullptr, "Network Connection", answer);
  int32_t ended = -1, opened = -1, innermost = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName("Nest", &ended), 0);
  ASSERT_EQ(pl::CallPLIntFunctionByName("Opened", &opened), 0);
  ASSERT_EQ(pl::CallPLIntFunctionByName("Innermost", &innermost), 0);
  EXPECT_EQ(seen, 4);
  EXPECT_EQ(deepest, 4);
  EXPECT_EQ(opened, 3);
  EXPECT_EQ(innermost, 1);
  EXPECT_EQ(ended, 103);
  EXPECT_EQ(pl::UserDialogDepthForTest(), 0);
  EXPECT_EQ(VokaAgentFindWindow(nullptr, "Network Connection"), HWND{0});
  VokaAgentReset();
}

}  // namespace
