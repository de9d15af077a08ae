// The drawing program as its user starts it: files named on the command
// line, each in a window of its own.
#include "draw/file_commands.h"
#include "draw/program_entry.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"

#include "sketch/model/sketch.h"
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
  ASSERT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find("Only six files", first + 1), std::string::npos) << "shown once";
}

TEST_F(DrawProgramTest, FilesOfOtherTypesOpenNoWindowAndAnUnreadableOneLeavesItsWindowAlone) {
  std::ofstream(Doc("notes.txt")) << "text\n";
  std::ofstream(Doc("broken.mol")) << "not a molfile\n";
  ASSERT_EQ(Start(Doc("notes.txt") + " " + Doc("broken.mol") + " " + Fixture("mapped.rxn")), 1);
  std::vector<QELWindowRecord*> windows = Windows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(ItemsOf(windows[0]), 0) << "the start-up window keeps its empty sketch";
  EXPECT_GT(ItemsOf(windows[1]), 0) << "the reaction opened";
  EXPECT_NE(Messages().find("Unable to read drawing: broken.mol"), std::string::npos);
}

TEST_F(DrawProgramTest, AStartFileThatIsNotThereIsReportedAndTheOthersOpen) {
  std::string missing = Doc("nothere.mol");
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
  PushSketchWindow(windows[0]);
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->transferWindow, 1);
  UnlockSketchWindowData();
  PopSketchWindow();
  // A second window is an ordinary one.
  OpenSketchWindow(nullptr, nullptr);
  windows = Windows();
  ASSERT_EQ(windows.size(), 2u);
  PushSketchWindow(windows[1]);
  d = LockSketchWindowDataNoSketch();
  EXPECT_EQ(d->transferWindow, 0);
  UnlockSketchWindowData();
  PopSketchWindow();
}

}  // namespace
