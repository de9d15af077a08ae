// The File menu's P&L submenu as a user meets it: a PL program adds it,
// Debug PL Program asks for a program, and the PL Source Debugger window
// steps the chosen program to its end.
#include "core/files/directories.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"
#include "pl/core/vm_values.h"
#include "pl/debug/pl_debug.h"
#include "pl/host/group4000_menus.h"
#include "platform/test_agent.h"

#include <fstream>
#include <string>

namespace {

// Three statements over lines 2 to 4 of "count.pls"; n ends as 3.
const char* kCounting = R"(
stack 512
source "count.pls"
proc MAIN 0 0
  reserve 4
  line 1 2 0
  pushi 1
  storei 0 1
  line 1 3 0
  loadi 0 1
  pushi 2
  addi
  storei 0 1
  line 1 4 0
  ret 0
)";

constexpr int kGoButton = 28673;
constexpr int kStepButton = 28674;
constexpr int kDoneButton = 28679;

class PLDebugMenu : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    // The interpreter starts once per process; each test's program start
    // needs a fresh one.
    pl::ResetPLInterpreterForTest();
    pl::PLResetFileMenuForTest();
    VokaTestAgentEnable(true);
    ASSERT_EQ(Start(), 1);
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
    pl::PLResetFileMenuForTest();
  }
  std::string Assemble(const std::string& name, const std::string& text) {
    std::string path = Doc(name), error;
    EXPECT_TRUE(plasm::AssembleToFile(text, path, &error)) << error;
    return path;
  }
  void WriteText(const std::string& name, const std::string& text) { std::ofstream(Doc(name)) << text; }
  // A program that adds the P&L submenu, run as a start-up program would.
  void AddSubmenuThroughAProgram() {
    std::string adds = Assemble("adds.epl", "stack 256\nproc MAIN 0 0\n  xcall 4016\n  ret 0\n");
    ASSERT_EQ(pl::LoadPLProgram(adds.c_str()), 1);
    ASSERT_NE(pl::PLFileMenuId(), 0);
  }
  // Chooses an item of the P&L submenu from the keyboard, as a user would:
  // Alt, F for File, L for P&L, then the item's letter; the Open dialog
  // that follows is answered with the path.
  void ChooseFromKeyboard(const char* letter, const std::string& path) {
    VokaAgentAddStep([] {
      VokaAgentKey(VK_MENU, true);
      VokaAgentKey(VK_MENU, false);
    });
    for (const char* keys : {"f", "l", letter}) {
      std::string k = keys;
      VokaAgentAddStep([k] { VokaAgentTypeText(k.c_str()); });
    }
    VokaAgentWhenWindow(nullptr, "Open", [path](HWND open) {
      SetDlgItemTextA(open, edt1, path.c_str());
      SendMessageA(open, WM_COMMAND, IDOK, 0);
    });
    RunScript();
  }
  // Lets the agent's script run: it runs inside the message waits.
  void RunScript() {
    MSG m;
    while (VokaAgentPendingSteps() > 0 && GetMessageA(&m, 0, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Pump();
  }
  HWND DebugWindow() {
    QELWindowRecord* r = pl::PLDebugWindowRecord();
    return r != nullptr ? r->window : 0;
  }
  // Presses a button of the debugger window with the mouse.
  void Click(int id) {
    HWND button = GetDlgItem(DebugWindow(), id);
    ASSERT_NE(button, 0u) << id;
    RECT r;
    GetClientRect(button, &r);
    ASSERT_TRUE(VokaAgentClick(button, r.right / 2, r.bottom / 2, VOKA_BUTTON_LEFT)) << id;
    Pump();
  }
  int32_t CountingN() {
    int slot = pl::FindPLProgram(Doc("count.epl").c_str());
    return slot >= 0 ? pl::GetInt(pl::GetPLProgram(slot)->stack.data() + 17) : -1;
  }
};

TEST_F(PLDebugMenu, DebugPLProgramStepsTheChosenProgramToItsEndInTheDebuggerWindow) {
  AddSubmenuThroughAProgram();
  WriteText("count.pls", "program count;\n  n := 1;\n  n := n + 2\nend.\n");
  std::string program = Assemble("count.epl", kCounting);
  ChooseFromKeyboard("d", program);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(VokaAgentFailures(), 0);
  ASSERT_NE(DebugWindow(), 0u) << "Debug PL Program opened no debugger window";
  ASSERT_TRUE(pl::PLDebugWindowActive());
  std::string start = pl::PLDebugTranscriptText();
  EXPECT_NE(start.find("program:count.epl"), std::string::npos) << start;
  // Step by step: lines 2, 3 and 4, then off the end.
  int steps = 0;
  std::string lines;
  while (pl::PLDebugWindowActive() && steps < 10) {
    Click(kStepButton);
    ++steps;
    if (pl::PLDebugWindowActive()) lines += std::to_string(pl::CurrentPLProgram()->debug.line) + " ";
  }
  EXPECT_FALSE(pl::PLDebugWindowActive());
  EXPECT_EQ(lines, "2 3 4 ");
  EXPECT_EQ(CountingN(), 3);
  std::string end = pl::PLDebugTranscriptText();
  EXPECT_NE(end.find("This program's main has finished execution.\n"
                     "Interactive debugging is no longer possible.\n"
                     "All breakpoints have been canceled. Write(ln)\n"
                     "statements will still appear in debug window.\n"),
            std::string::npos)
      << end;
  for (int id = kGoButton; id < kDoneButton; ++id)
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(DebugWindow(), id))) << id;
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(DebugWindow(), kDoneButton)));
  Click(kDoneButton);
  EXPECT_EQ(pl::PLDebugWindowRecord(), nullptr);
}

// The Open dialog starts in the documents folder: the program's name typed
// alone is found there.
TEST_F(PLDebugMenu, ExecutePLProgramRunsTheChosenProgramWithoutTheDebugger) {
  AddSubmenuThroughAProgram();
  Assemble("count.epl", kCounting);
  ASSERT_EQ(QELSetDirStr((docs_ + "/").c_str(), kQELDirDocument), 1);
  ChooseFromKeyboard("e", "count.epl");
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(pl::PLDebugWindowRecord(), nullptr);
  EXPECT_EQ(CountingN(), 3);
}

TEST_F(PLDebugMenu, TheSubmenuIsNotThereUntilAProgramAddsItAndACancelledOpenRunsNothing) {
  HMENU bar = GetMenu(QELGetFrameHandle());
  ASSERT_NE(bar, static_cast<HMENU>(0));
  HMENU file = GetSubMenu(bar, 0);
  int before = GetMenuItemCount(file);
  AddSubmenuThroughAProgram();
  EXPECT_EQ(GetMenuItemCount(file), before + 2);
  // The debug item sent as the menu bar sends it, the Open dialog cancelled.
  VokaAgentWhenWindow(nullptr, "Open", [](HWND open) { SendMessageA(open, WM_COMMAND, IDCANCEL, 0); });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(pl::PLFileMenuId() + 2), 0);
  Pump();
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(pl::PLDebugWindowRecord(), nullptr);
}

}  // namespace
