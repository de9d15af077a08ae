// A PL program named on the command line runs on the window the user sees,
// as the same program run from File > PL does: what it asks of the current
// window (here the rulers and Snap To Ruler of a settings file it reads)
// reaches that window.
#include "core/framework/window_ops.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "pl/core/pl_interpreter.h"
#include "pl/host/tests/pl_rows.h"
#include "sketch/view/rulers.h"

#include <fstream>
#include <string>

namespace {

using namespace pl_rows;

class StartFileProgram : public DrawProgramTest {};

// The settings file is named without a folder, so it is the one in the
// Windows folder, where settings files are kept.
TEST_F(StartFileProgram, AProgramOnTheCommandLineWorksOnTheWindowShown) {
  pl::ResetPLInterpreterForTest();
  char folder[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectory(folder, sizeof folder), 0u);
  std::ofstream(std::string(folder) + "/rulers.cfg")
      << "\n$$Version: 5 \n$$ShowRuler: Yes \n$$SnapToRuler: Yes \n$Endsketch:\n";
  std::string program = "stack 4096\nproc MAIN 0 0\n  reserve 1600\n" +
                        Call("ReadSettingsFile", Str("rulers.cfg"), kNone) + Pop + "  ret 0\n";
  std::string path = Doc("rulers.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(program, path, &error)) << error;
  ASSERT_EQ(Start(path), 1);
  std::vector<QELWindowRecord*> windows = Windows();
  ASSERT_EQ(windows.size(), 1u) << "a program opens no window of its own";
  WithSketchWindow(windows[0], [](SketchWindowData* d) { EXPECT_EQ(d->ruler.rulerShown, 1) << "rulers shown"; });
  EXPECT_EQ(GetSnapToRuler(), 1);
  EXPECT_EQ(Messages(), "");
}

// A file named on the command line that is not there is said in a box
// that belongs to the program's window (so the window manager keeps it in
// front of the frame, not behind it), and the program goes on with its
// empty window.
TEST_F(StartFileProgram, AMissingStartFileIsSaidInABoxOfTheProgramsWindow) {
  VokaTestAgentEnable(true);
  std::string said;
  HWND owner = 0;
  VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&](HWND box) {
    char text[300] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    owner = GetWindow(box, GW_OWNER);
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  std::string missing = Doc("nosuch.mol");
  ASSERT_EQ(Start(missing), 1);
  EXPECT_EQ(said, "Unable to read drawing: " + missing + " (no such file)");
  EXPECT_EQ(owner, QELGetFrameHandle()) << "owned by the frame";
  EXPECT_EQ(Windows().size(), 1u);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
}

}  // namespace
