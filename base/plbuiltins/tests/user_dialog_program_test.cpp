// A PL program in the database program runs one of the program's own
// dialogs under its dialog procedure, as it does in the drawing program.
#include "base/shell/tests/base_program.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "pl/host/pl_dialogs_stack.h"
#include "platform/test_agent.h"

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

}  // namespace
