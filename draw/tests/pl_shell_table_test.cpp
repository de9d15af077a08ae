// The PL intrinsics reach the program's windows, files and settings
// through the table the program installs at start-up.
#include "core/framework/window_ops.h"
#include "draw/draw_settings.h"
#include "draw/settings_file.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "pl/host/pl_shell_services.h"
#include "sketch/view/window_stack.h"

#include <fstream>
#include <string>

namespace {

// Calls the shell functions offered to PL programs directly, with no PL program loaded, against a
// started drawing program. One test opens windows up to the limit, then closes one and tries a
// file; the other sends a setting through a file and back. Both rely on SetUp having started the
// program.
class PLShellTable : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
  }
};

TEST_F(PLShellTable, AProgramOpensWindowsUpToTheLimitAndFilesAsFileOpenDoes) {
  QELWindowRecord* opened = pl::PLOpenSketchWindow(nullptr, "From PL");
  ASSERT_NE(opened, nullptr);
  // Start-up already opened one window, so this one makes two.
  EXPECT_EQ(Windows().size(), 2u);
  while (GetSketchWindowCount() < kMaxSketchWindows) ASSERT_NE(pl::PLOpenSketchWindow(nullptr, nullptr), nullptr);
  EXPECT_EQ(pl::PLOpenSketchWindow(nullptr, nullptr), nullptr) << "a seventh window";
  EXPECT_NE(Messages().find("No windows left"), std::string::npos);
  // The close question of an unchanged window lets it go.
  PushSketchWindow(opened);
  EXPECT_NE(pl::PLQueryCloseDocument(1), 0);
  PopSketchWindow();
  // Destroying the window brings the count below the limit again, so the refusal that follows is
  // about the file.
  QELDestroyWindow(opened);
  QELWindowRecord* file = pl::PLOpenSketchFile(Fixture("benzene.mol").c_str());
  EXPECT_EQ(file, nullptr) << "a molfile is no sketch file";
  EXPECT_NE(Messages().find("Unable to read drawing"), std::string::npos);
}

TEST_F(PLShellTable, AProgramReadsASettingsFile) {
  std::string path = Doc("wrap7.cfg");
  GetDrawProgramSettings()->sequence.lineLength = 7;
  ASSERT_EQ(WriteDrawSettingsFile(path.c_str(), 91), 1);
  // Cleared so that the 7 checked below can come only from the file.
  GetDrawProgramSettings()->sequence.lineLength = 0;
  EXPECT_EQ(pl::PLReadDrawSettingsFile(path.c_str(), 91), 1);
  EXPECT_EQ(GetDrawProgramSettings()->sequence.lineLength, 7);
  EXPECT_EQ(pl::PLReadDrawSettingsFile(Doc("none.cfg").c_str(), 91), 0);
}

}  // namespace
