// The drawing program as its user starts it: files named on the command
// line, each in a window of its own.
#include "devtools/plasm/plasm.h"
#include "core/framework/startup.h"
#include "draw/file_commands.h"
#include "draw/program_entry.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"

#include "sketch/model/sketch.h"
#include "platform/test_agent.h"
#include "sketch/view/window_stack.h"

#include <filesystem>
#include <fstream>

namespace {

TEST_F(DrawProgramTest, ThreeSketchFilesOpenThreeWindowsTheFirstReused) {
  std::string line;
  for (const char* name : {"a.skc", "b.skc", "c.skc"}) {
    // Each a sketch file made from a molfile.
    Sketch* sketch = ReadFileOfType(Fixture("benzene.mol").c_str(), 33);
    ASSERT_NE(sketch, nullptr);
    // The save takes a non-const char pointer, hence the cast. The string from Doc is a temporary,
    // but it lives until the whole statement ends and so outlasts the call.
    ASSERT_EQ(SaveFileOfType(const_cast<char*>(Doc(name).c_str()), sketch, 30), 1);
    DisposeSketch(sketch);
    line += Doc(name) + " ";
  }
  ASSERT_EQ(Start(line), 1);
  std::vector<QELWindowRecord*> windows = Windows();
  ASSERT_EQ(windows.size(), 3u) << "the start-up window took the first file";
  EXPECT_EQ(TitleOf(windows[0]), "a.skc");
  EXPECT_EQ(TitleOf(windows[1]), "b.skc");
  EXPECT_EQ(TitleOf(windows[2]), "c.skc");
  for (QELWindowRecord* w : windows) EXPECT_GT(ItemsOf(w), 0);
}

TEST_F(DrawProgramTest, EightMolfilesOpenSixAndSayOnceThatTheOthersWereNot) {
  std::string line;
  // The eight names m1.mol to m8.mol all come from the same readable benzene, so only their number
  // can keep a file from opening.
  for (int i = 1; i <= 8; ++i) {
    line += Fixture("benzene.mol", "m" + std::to_string(i) + ".mol") + " ";
  }
  ASSERT_EQ(Start(line), 1);
  std::vector<QELWindowRecord*> windows = Windows();
  ASSERT_EQ(windows.size(), 6u);
  // Molfiles open untitled.
  for (QELWindowRecord* w : windows) EXPECT_EQ(TitleOf(w), "");
  std::string said = Messages();
  size_t first = said.find("Only six files can be opened at start.");
  // This must hold before the next search: with no match, first + 1 would wrap round to 0 and the
  // whole text would be searched. After a match, it starts one character further on and cannot
  // find the same message again.
  ASSERT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find("Only six files", first + 1), std::string::npos) << "shown once";
}

TEST_F(DrawProgramTest, FilesOfOtherTypesOpenNoWindowAndAnUnreadableOneLeavesItsWindowAlone) {
  // The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
  // before the program reads it.
  std::ofstream(Doc("notes.txt")) << "text\n";
  std::ofstream(Doc("broken.mol")) << "not a molfile\n";
  ASSERT_EQ(Start(Doc("notes.txt") + " " + Doc("broken.mol") + " " + Fixture("mapped.rxn")), 1);
  std::vector<QELWindowRecord*> windows = Windows();
  // Three names make two windows: notes.txt gets none, broken.mol uses up the start-up window
  // though nothing is read into it, and the reaction therefore needs a second one.
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(ItemsOf(windows[0]), 0) << "the start-up window keeps its empty sketch";
  EXPECT_GT(ItemsOf(windows[1]), 0) << "the reaction opened";
  EXPECT_NE(Messages().find("Unable to read drawing: broken.mol"), std::string::npos);
}

TEST_F(DrawProgramTest, AStartFileThatIsNotThereIsReportedAndTheOthersOpen) {
  std::string missing = Doc("nothere.mol");
  // The missing file comes first on purpose. Unlike an unreadable file it uses up no window, so
  // benzene still takes the start-up window and the count stays at one.
  ASSERT_EQ(Start(missing + " " + Fixture("benzene.mol") + " /automation"), 1);
  std::vector<QELWindowRecord*> windows = Windows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_GT(ItemsOf(windows[0]), 0) << "benzene opened";
  std::string said = Messages();
  EXPECT_NE(said.find("Unable to read drawing: " + missing + " (no such file)"), std::string::npos) << said;
  EXPECT_EQ(said.find("automation"), std::string::npos) << "a switch is no file";
  EXPECT_EQ(said.find("benzene"), std::string::npos) << said;
}

TEST_F(DrawProgramTest, StartedForDdeTheFirstWindowIsATransferWindow) {
  ASSERT_EQ(Start("/dde"), 1);
  std::vector<QELWindowRecord*> windows = Windows();
  ASSERT_EQ(windows.size(), 1u);
  // The lock has no window argument and works on the window pushed last, so push, lock, unlock and
  // pop have to nest in this order.
  PushSketchWindow(windows[0]);
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->transferWindow, 1);
  UnlockSketchWindowData();
  PopSketchWindow();
  // A second window is an ordinary one.
  OpenSketchWindow(nullptr, nullptr);
  // The earlier vector is a copy and does not grow when a window opens, so the list is fetched
  // again; the new window is at index 1.
  windows = Windows();
  ASSERT_EQ(windows.size(), 2u);
  PushSketchWindow(windows[1]);
  d = LockSketchWindowDataNoSketch();
  EXPECT_EQ(d->transferWindow, 0);
  UnlockSketchWindowData();
  PopSketchWindow();
}

// The top-level windows a person sees while a box is up, by title; the
// splash has none.
std::vector<std::string> ShownTopLevelWindows() {
  std::vector<std::string> shown;
  for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
    // Hidden windows are passed over, so a splash that still exists but is no longer visible does
    // not count.
    if (IsWindowVisible(w.hwnd)) shown.push_back(w.text);
  }
  return shown;
}

// A program named on the command line shows its message, and a start file
// that is not there is reported, with the program's own windows about:
// the splash has made way, standing neither over the one nor beside the
// other.
TEST_F(DrawProgramTest, StartUpMessagesAndCommandLineProgramsShowWithoutTheSplash) {
  // MAIN shows the box itself, so the message appears as soon as the program named on the command
  // line is run, with no call from the test.
  const char* program =
      "stack 256\nproc MAIN 0 0\n  reserve 4\n  xres ShowMessageBox\n  pushs \"Hello from the command line\"\n"
      "  pushi 0\n  xcall ShowMessageBox\n  storei 0 1\n  ret 0\n";
  std::string path = Doc("hello.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(program, path, &error)) << error;
  VokaTestAgentEnable(true);
  std::vector<std::string> besideProgram, besideError;
  // Both answers are set up before Start, because the boxes come up during it and wait for a
  // button. They are told apart by title: the application's name for the program's message,
  // BoxTitle for the report. Each handler lists the windows before it sends IDOK, while the box is
  // still up.
  VokaAgentWhenWindow("#32770", QELGetAppName(), [&](HWND box) {
    besideProgram = ShownTopLevelWindows();
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  VokaAgentWhenWindow("#32770", BoxTitle().c_str(), [&](HWND box) {
    besideError = ShownTopLevelWindows();
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(Start(path + " " + Doc("nothere.skc")), 1);
  Pump();
  VokaAgentReset();
  VokaTestAgentEnable(false);
  // An empty list would let the loop below pass without checking anything, so both handlers must
  // be seen to have run.
  ASSERT_FALSE(besideProgram.empty()) << "the program's message was shown";
  ASSERT_FALSE(besideError.empty()) << "the missing file was reported";
  for (const std::vector<std::string>* shown : {&besideProgram, &besideError}) {
    for (const std::string& title : *shown) EXPECT_FALSE(title.empty()) << "an untitled window is shown";
  }
  EXPECT_EQ(Windows().size(), 1u) << "the program opened no window of its own";
}

}  // namespace
