// A debugging session in the drawing program's PL Source Debugger window,
// driven as the user does it: commands typed into the window's input line
// and ended with Enter, and the window's buttons clicked. A breakpoint set
// by "set break" stops Go at its line with the breakpoint's report, the
// variable is examined and changed there, and the rest of the program sees
// the new value.
#include "core/framework/window_ops.h"
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"
#include "pl/core/vm_values.h"
#include "pl/debug/pl_debug.h"
#include "pl/host/group4000_menus.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace {

// n := 5 (line 2); n := n + 1 (line 3); m := n * 2 (line 4); n and m lie
// at 1 and 5.
const char* kProgram = R"(
stack 512
source "s.pls"
proc DUMMY 1 1 noentry
proc MAIN 0 0
  reserve 8
  line 1 2 0
  pushi 5
  storei 0 1
  line 1 3 0
  loadi 0 1
  pushi 1
  addi
  storei 0 1
  line 1 4 0
  loadi 0 1
  pushi 2
  muli
  storei 0 5
  line 1 5 0
  ret 0
symbol V 0 0 1 1 0 I 0
symname "n"
)";

constexpr int kGoButton = 28673;

class PLDebugSession : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    pl::ResetPLInterpreterForTest();
    pl::PLResetFileMenuForTest();
    VokaTestAgentEnable(true);
    ASSERT_EQ(Start(), 1);
  }
  void TearDown() override {
    if (pl::PLDebugWindowActive()) pl::RunPLDebugWindowCommand("quit", 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
    pl::PLResetFileMenuForTest();
  }
  HWND Window() {
    QELWindowRecord* r = pl::PLDebugWindowRecord();
    return r != nullptr ? r->window : 0;
  }
  // Types the command into the input line and presses Enter.
  void Type(const std::string& command) {
    for (char c : command) SendMessageA(Window(), WM_CHAR, static_cast<WPARAM>(c), 0);
    SendMessageA(Window(), WM_KEYDOWN, VK_RETURN, 0);
    Pump();
  }
  void Click(int id) {
    HWND button = GetDlgItem(Window(), id);
    ASSERT_NE(button, 0u) << id;
    RECT r;
    GetClientRect(button, &r);
    ASSERT_TRUE(VokaAgentClick(button, r.right / 2, r.bottom / 2, VOKA_BUTTON_LEFT)) << id;
    Pump();
  }
};

TEST_F(PLDebugSession, ABreakpointTypedInTheWindowStopsGoAndADepositReachesTheRest) {
  std::string error;
  mkdir(docs_.c_str(), 0755);
  std::ofstream(Doc("s.pls")) << "program s;\n  n := 5;\n  n := n + 1;\n  m := n * 2\nend.\n";
  ASSERT_TRUE(plasm::AssembleToFile(kProgram, Doc("s.epl"), &error)) << error;
  ASSERT_TRUE(plasm::AssembleToFile("stack 256\nproc MAIN 0 0\n  xcall 4016\n  ret 0\n", Doc("adds.epl"), &error));
  ASSERT_EQ(pl::LoadPLProgram(Doc("adds.epl").c_str()), 1);
  std::string program = Doc("s.epl");
  VokaAgentWhenWindow(nullptr, "Open", [program](HWND open) {
    SetDlgItemTextA(open, edt1, program.c_str());
    SendMessageA(open, WM_COMMAND, IDOK, 0);
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(pl::PLFileMenuId() + 2), 0);
  Pump();
  ASSERT_TRUE(pl::PLDebugWindowActive());
  Type("set break 3");
  Click(kGoButton);
  std::string held = pl::PLDebugTranscriptText();
  EXPECT_NE(held.find("breakBP# 1 at line 3 of "), std::string::npos) << held;
  ASSERT_TRUE(pl::PLDebugWindowActive());
  Type("examine n");
  EXPECT_NE(pl::PLDebugTranscriptText().find("> examine n\nn : 5\n"), std::string::npos) << pl::PLDebugTranscriptText();
  Type("deposit n := 40");
  Type("type 3");
  EXPECT_NE(pl::PLDebugTranscriptText().find("  3:B1>  n := n + 1;\n"), std::string::npos)
      << pl::PLDebugTranscriptText();
  Click(kGoButton);
  EXPECT_FALSE(pl::PLDebugWindowActive()) << "the program ran to its end";
  int slot = pl::FindPLProgram("s.epl");
  ASSERT_GE(slot, 0);
  const uint8_t* stack = pl::GetPLProgram(slot)->stack.data();
  EXPECT_EQ(pl::GetInt(stack + 17), 41);
  EXPECT_EQ(pl::GetInt(stack + 21), 82);
}

}  // namespace
