// Esc pressed over an idle drawing window stops nothing that starts later:
// the PL program debugged afterwards (File > P&L > Debug) runs without a
// forced break.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"
#include "pl/debug/pl_debug.h"
#include "pl/host/group4000_menus.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace {

const char* kWriting = R"(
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

class EscOverIdleWindow : public DrawProgramTest {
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
  // The queued input through the program's own loop, as it runs at a
  // desktop.
  static void Loop() {
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) break;
      QELLoopMessage(&msg);
    }
  }
};

TEST_F(EscOverIdleWindow, ADebuggedProgramStartedLaterRunsWithoutAForcedBreak) {
  ASSERT_FALSE(Windows().empty());
  QELWindowRecord* drawing = Windows()[0];
  QELMakeWindowActive(drawing);
  SetFocus(drawing->window);
  Loop();
  // Esc over the drawing, with nothing running.
  VokaAgentKey(VK_ESCAPE, true);
  VokaAgentKey(VK_ESCAPE, false);
  Loop();

  // Later the user debugs a program from the menu and lets it run.
  std::string error;
  std::ofstream(Doc("w.pls")) << "program w;\n  writeln('first');\n  writeln('second')\nend.\n";
  ASSERT_TRUE(plasm::AssembleToFile(kWriting, Doc("w.epl"), &error)) << error;
  ASSERT_TRUE(plasm::AssembleToFile("stack 256\nproc MAIN 0 0\n  xcall 4016\n  ret 0\n", Doc("adds.epl"), &error));
  ASSERT_EQ(pl::LoadPLProgram(Doc("adds.epl").c_str()), 1);
  ASSERT_NE(pl::PLFileMenuId(), 0);
  std::string program = Doc("w.epl");
  VokaAgentWhenWindow(nullptr, "Open", [program](HWND open) {
    SetDlgItemTextA(open, edt1, program.c_str());
    SendMessageA(open, WM_COMMAND, IDOK, 0);
  });
  PostMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(pl::PLFileMenuId() + 2), 0);
  Loop();
  ASSERT_TRUE(pl::PLDebugWindowActive());
  QELWindowRecord* debugger = pl::PLDebugWindowRecord();
  ASSERT_NE(debugger, nullptr);
  for (char c : std::string("go")) SendMessageA(debugger->window, WM_CHAR, static_cast<WPARAM>(c), 0);
  SendMessageA(debugger->window, WM_KEYDOWN, VK_RETURN, 0);
  Loop();
  std::string transcript = pl::PLDebugTranscriptText();
  EXPECT_EQ(transcript.find("User Interrupt - Forced Break"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("first\nsecond\n"), std::string::npos) << transcript;
  EXPECT_FALSE(pl::PLDebugWindowActive()) << "the program ran to its end";
}

}  // namespace
