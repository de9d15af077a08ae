// Debug PL Program in the drawing program, as the user meets it: the
// program is chosen from File > P&L > Debug, the PL Source Debugger window
// is driven by commands typed into its input line and by its buttons. A
// source file that is not beside the program is named, and the user points
// the directory chooser at it (Cancel debugs nothing); a breakpoint set by
// "set break" stops Go at its line with its report, the variable is
// examined and changed there, and the rest of the program sees the change.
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

const char* kCounting = R"(
stack 512
source "count.pls"
proc MAIN 0 0
  reserve 4
  line 1 2 0
  pushi 1
  storei 0 1
  line 1 3 0
  ret 0
)";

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

class PLDebugProgram : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    pl::ResetPLInterpreterForTest();
    pl::PLResetFileMenuForTest();
    VokaTestAgentEnable(true);
    ASSERT_EQ(Start(), 1);
    mkdir(docs_.c_str(), 0755);
  }
  void TearDown() override {
    if (pl::PLDebugWindowActive()) pl::RunPLDebugWindowCommand("quit", 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
    pl::PLResetFileMenuForTest();
  }
  // A start-up style program adds the P&L submenu; then Debug PL Program
  // is chosen and the Open dialog answered with the program.
  void DebugFromTheMenu(const std::string& program) {
    std::string error;
    ASSERT_TRUE(plasm::AssembleToFile("stack 256\nproc MAIN 0 0\n  xcall 4016\n  ret 0\n", Doc("adds.epl"), &error));
    ASSERT_EQ(pl::LoadPLProgram(Doc("adds.epl").c_str()), 1);
    ASSERT_NE(pl::PLFileMenuId(), 0);
    VokaAgentWhenWindow(nullptr, "Open", [program](HWND open) {
      SetDlgItemTextA(open, edt1, program.c_str());
      SendMessageA(open, WM_COMMAND, IDOK, 0);
    });
  }
  void ChooseDebug() {
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(pl::PLFileMenuId() + 2), 0);
    Pump();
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

struct SourceCase {
  const char* name;
  bool chooseFolder;  // else the chooser is cancelled
};

class PLDebugSource : public PLDebugProgram, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(PLDebugSource, TheUserPointsTheChooserAtTheSourceFolder) {
  const SourceCase& c = GetParam();
  std::string programs = Doc("programs/"), sources = Doc("sources/"), error;
  mkdir(programs.c_str(), 0755);
  mkdir(sources.c_str(), 0755);
  std::ofstream(sources + "count.pls") << "program count;\n  n := 1\nend.\n";
  ASSERT_TRUE(plasm::AssembleToFile(kCounting, programs + "count.epl", &error)) << error;
  std::string source = sources + "count.pls";
  DebugFromTheMenu(programs + "count.epl");
  // The program says which file it misses; the user reads it and goes on.
  std::string said;
  VokaAgentWhenWindow(nullptr, "Error", [&said](HWND box) {
    char t[300] = {};
    GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
    said = t;
    VokaAgentCommand(box, IDOK);
  });
  bool asked = false;
  VokaAgentWhenWindow(nullptr, "Directory Navigator", [&](HWND chooser) {
    asked = true;
    if (!c.chooseFolder) {
      SendMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    SetDlgItemTextA(chooser, edt1, source.c_str());
    SendMessageA(chooser, WM_COMMAND, IDOK, 0);
  });
  ChooseDebug();
  EXPECT_TRUE(asked) << "no directory chooser";
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_NE((said + Messages()).find("Cannot find source file 'count.pls', please select correct directory."),
            std::string::npos)
      << said << Messages();
  if (!c.chooseFolder) {
    EXPECT_FALSE(pl::PLDebugWindowActive()) << "nothing is debugged without the source";
    return;
  }
  ASSERT_TRUE(pl::PLDebugWindowActive());
  Type("step");
  EXPECT_NE(pl::PLDebugTranscriptText().find("n := 1"), std::string::npos) << pl::PLDebugTranscriptText();
}

INSTANTIATE_TEST_SUITE_P(Chooser, PLDebugSource,
                         ::testing::Values(SourceCase{"FolderChosen", true}, SourceCase{"Cancelled", false}),
                         [](const ::testing::TestParamInfo<SourceCase>& i) { return i.param.name; });

TEST_F(PLDebugProgram, ABreakpointTypedInTheWindowStopsGoAndADepositReachesTheRest) {
  std::string error;
  std::ofstream(Doc("s.pls")) << "program s;\n  n := 5;\n  n := n + 1;\n  m := n * 2\nend.\n";
  ASSERT_TRUE(plasm::AssembleToFile(kProgram, Doc("s.epl"), &error)) << error;
  DebugFromTheMenu(Doc("s.epl"));
  ChooseDebug();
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

// An instruction the machine keeps only as a placeholder (a store that
// stores nothing) says so in the debugger's transcript; the program goes
// on and the variable keeps its value.
TEST_F(PLDebugProgram, ThePlaceholderStoreSaysSoInTheTranscriptAndStoresNothing) {
  const char* text = R"(
stack 512
source "x.pls"
proc MAIN 0 0
  reserve 4
  line 1 2 0
  pushi 5
  storei 0 1
  line 1 3 0
  pushi 9
  storex 0 1
  line 1 4 0
  ret 0
)";
  std::string error;
  std::ofstream(Doc("x.pls")) << "program x;\n  n := 5;\n  n := 9\nend.\n";
  ASSERT_TRUE(plasm::AssembleToFile(text, Doc("x.epl"), &error)) << error;
  DebugFromTheMenu(Doc("x.epl"));
  ChooseDebug();
  ASSERT_TRUE(pl::PLDebugWindowActive());
  Click(kGoButton);
  EXPECT_FALSE(pl::PLDebugWindowActive()) << "the program ran to its end";
  EXPECT_NE(pl::PLDebugTranscriptText().find("THIS NEEDS FIXXXXXXXXXXXXXING\n"), std::string::npos)
      << pl::PLDebugTranscriptText();
  int slot = pl::FindPLProgram("x.epl");
  ASSERT_GE(slot, 0);
  EXPECT_EQ(pl::GetInt(pl::GetPLProgram(slot)->stack.data() + 17), 5);
}

// Esc pressed while the program writes to the window stops it at its next
// statement with the forced-break line; Go then runs the rest.
TEST_F(PLDebugProgram, EscWhileTheProgramWritesForcesABreak) {
  const char* text = R"(
stack 512
source "w.pls"
proc MAIN 0 0
  reserve 4
  line 1 2 0
  selcon
  pushs "first"
  writes 0
  writeln
  endio
  line 1 3 0
  selcon
  pushs "second"
  writes 0
  writeln
  endio
  line 1 4 0
  ret 0
)";
  std::string error;
  std::ofstream(Doc("w.pls")) << "program w;\n  writeln('first');\n  writeln('second')\nend.\n";
  ASSERT_TRUE(plasm::AssembleToFile(text, Doc("w.epl"), &error)) << error;
  DebugFromTheMenu(Doc("w.epl"));
  ChooseDebug();
  ASSERT_TRUE(pl::PLDebugWindowActive());
  // The key waits in the queue while "go" typed in the input line runs the
  // program.
  PostMessageA(Window(), WM_KEYDOWN, VK_ESCAPE, 0);
  Type("go");
  std::string held = pl::PLDebugTranscriptText();
  EXPECT_NE(held.find("first\n"), std::string::npos) << held;
  EXPECT_NE(held.find("User Interrupt - Forced Break\n"), std::string::npos) << held;
  EXPECT_EQ(held.find("second"), std::string::npos) << "held before the next statement: " << held;
  ASSERT_TRUE(pl::PLDebugWindowActive());
  Click(kGoButton);
  EXPECT_NE(pl::PLDebugTranscriptText().find("second\n"), std::string::npos) << pl::PLDebugTranscriptText();
  EXPECT_FALSE(pl::PLDebugWindowActive()) << "the program ran to its end";
}

// A run-time error of a program debugged in the window goes to its
// transcript, not to a message box.
TEST_F(PLDebugProgram, ARunTimeErrorGoesToTheTranscriptNotToABox) {
  const char* text = R"(
stack 512
source "z.pls"
proc MAIN 0 0
  reserve 4
  line 1 2 0
  pushi 1
  pushi 0
  divi
  storei 0 1
  line 1 3 0
  ret 0
)";
  std::string error;
  std::ofstream(Doc("z.pls")) << "program z;\n  n := 1 div 0\nend.\n";
  ASSERT_TRUE(plasm::AssembleToFile(text, Doc("z.epl"), &error)) << error;
  DebugFromTheMenu(Doc("z.epl"));
  ChooseDebug();
  ASSERT_TRUE(pl::PLDebugWindowActive());
  std::string boxed;
  VokaAgentWhenWindow("#32770", nullptr, [&boxed](HWND box) {
    char t[300] = {};
    GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
    boxed = t;
    VokaAgentCommand(box, IDOK);
  });
  Click(kGoButton);
  EXPECT_NE(pl::PLDebugTranscriptText().find("Attempt to divide by zero."), std::string::npos)
      << pl::PLDebugTranscriptText();
  EXPECT_EQ(VokaAgentPendingSteps(), 1u) << "a box showed: " << boxed;
  VokaAgentReset();
}

}  // namespace
