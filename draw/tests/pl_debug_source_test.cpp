// Debug PL Program on a program whose source file is not beside it: the
// program says which file it cannot find, the user points the directory
// chooser at the right folder, and the debugger window lists the source.
// Cancelling the chooser debugs nothing.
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

// Drives the debugger's hunt for a missing source: a small program is assembled into one folder,
// its source text is written to another, and the debug command is sent to the frame window.
// Handlers registered beforehand answer the open, error and folder dialogs as they appear. The
// test parameter decides whether the chooser is confirmed or cancelled, and the closing checks
// differ accordingly.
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

struct SourceCase {
  const char* name;
  bool chooseFolder;  // else the chooser is cancelled
};

class PLDebugSource : public DrawProgramTest, public ::testing::WithParamInterface<SourceCase> {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    pl::ResetPLInterpreterForTest();
    pl::PLResetFileMenuForTest();
    VokaTestAgentEnable(true);
    ASSERT_EQ(Start(), 1);
  }
  // The confirmed case ends with the debugger window still open, so it is quit here, before the
  // base class tears the program down.
  void TearDown() override {
    if (pl::PLDebugWindowActive()) pl::RunPLDebugWindowCommand("quit", 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
    pl::PLResetFileMenuForTest();
  }
};

TEST_P(PLDebugSource, TheUserPointsTheChooserAtTheSourceFolder) {
  const SourceCase& c = GetParam();
  std::string programs = Doc("programs/"), sources = Doc("sources/"), error;
  mkdir(docs_.c_str(), 0755);
  mkdir(programs.c_str(), 0755);
  mkdir(sources.c_str(), 0755);
  std::ofstream(sources + "count.pls") << "program count;\n  n := 1\nend.\n";
  ASSERT_TRUE(plasm::AssembleToFile(kCounting, programs + "count.epl", &error)) << error;
  ASSERT_TRUE(plasm::AssembleToFile("stack 256\nproc MAIN 0 0\n  xcall 4016\n  ret 0\n", Doc("adds.epl"), &error));
  ASSERT_EQ(pl::LoadPLProgram(Doc("adds.epl").c_str()), 1);
  // With a menu id of 0 the command sent below would be a plain 2 and reach no debug item.
  ASSERT_NE(pl::PLFileMenuId(), 0);
  std::string program = programs + "count.epl", source = sources + "count.pls";
  // The handlers must be in place before the command is sent, since SendMessageA returns only
  // after the command has been handled.
  VokaAgentWhenWindow(nullptr, "Open", [program](HWND open) {
    SetDlgItemTextA(open, edt1, program.c_str());
    SendMessageA(open, WM_COMMAND, IDOK, 0);
  });
  // The program says which file it misses; the user reads it and goes on.
  std::string said;
  VokaAgentWhenWindow(nullptr, "Error", [&said](HWND box) {
    char t[300] = {};
    // 0xFFFF is the control id of a message box's text.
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
    // The field receives the full path of count.pls, not the folder alone.
    SetDlgItemTextA(chooser, edt1, source.c_str());
    SendMessageA(chooser, WM_COMMAND, IDOK, 0);
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(pl::PLFileMenuId() + 2), 0);
  Pump();
  EXPECT_TRUE(asked) << "no directory chooser";
  EXPECT_EQ(VokaAgentFailures(), 0);
  // The wording is accepted from either the answered box or the recorded messages.
  EXPECT_NE((said + Messages()).find("Cannot find source file 'count.pls', please select correct directory."),
            std::string::npos)
      << said << Messages();
  if (!c.chooseFolder) {
    EXPECT_FALSE(pl::PLDebugWindowActive()) << "nothing is debugged without the source";
    return;
  }
  ASSERT_TRUE(pl::PLDebugWindowActive());
  pl::RunPLDebugWindowCommand("step", 1);
  EXPECT_NE(pl::PLDebugTranscriptText().find("n := 1"), std::string::npos) << pl::PLDebugTranscriptText();
}

// The case name becomes the test's suffix, so it must stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Chooser, PLDebugSource,
                         ::testing::Values(SourceCase{"FolderChosen", true}, SourceCase{"Cancelled", false}),
                         [](const ::testing::TestParamInfo<SourceCase>& i) { return i.param.name; });

}  // namespace
