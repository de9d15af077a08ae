// The help viewer on the help file, and the search for a missing one.
#include "core/dialogs/help.h"
#include "core/files/directories.h"
#include "core/framework/tests/framework_fixture.h"
#include "platform/common_dialogs.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Sets up two folders, one with the help file and one without, and makes the empty one the help
// directory. A test thus starts with the file missing unless it sets the directory itself.
// Requests to the viewer are recorded, and the record is cleared here so that counts start at 0.
class HelpTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    VokaResetHelpRequests();
    ASSERT_EQ(Start(), kQELInitOk);
    folder_ = home_.Folder("help");
    std::ofstream(folder_ + "/vokadesk.hlp") << "help";
    // The help directory starts as a folder without the help file.
    QELSetDirStr((home_.Folder("empty") + "/").c_str(), kQELDirHelp);
    char directory[MAX_PATH + 1] = {0};
    QELGetDirStr(directory, kQELDirHelp);
    // Read back through the getter, so that a later comparison sees the directory in the same
    // form.
    help_before_ = directory;
  }
  void TearDown() override {
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  std::string HelpDirectory() const {
    char directory[MAX_PATH + 1] = {0};
    QELGetDirStr(directory, kQELDirHelp);
    return directory;
  }
  std::string folder_;
  std::string help_before_;
};

// Looks for this one message without waiting. A message found is also removed, so a second call
// does not report the same posting again.
bool Posted(HWND window, UINT message) {
  MSG msg;
  return PeekMessageA(&msg, window, message, message, PM_REMOVE) != 0;
}

// With the file in place no dialog opens, so no answer is queued for the agent. The requests are
// checked one after another because only the last one can be read.
TEST_F(HelpTest, PresentFileGoesStraightToTheViewer) {
  QELSetDirStr((folder_ + "/").c_str(), kQELDirHelp);
  EXPECT_EQ(QELHelp(HELP_CONTEXT, 42), 1);
  VokaHelpRequest request{};
  ASSERT_TRUE(VokaLastHelpRequest(&request));
  EXPECT_EQ(std::filesystem::path(request.file), std::filesystem::path(folder_ + "/vokadesk.hlp"));
  EXPECT_EQ(request.command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(request.data, 42u);
  EXPECT_EQ(request.hwnd, QELGetFrameHandle());
  EXPECT_EQ(QELHelp(HELP_PARTIALKEY, 1), 1);
  ASSERT_TRUE(VokaLastHelpRequest(&request));
  EXPECT_EQ(request.command, static_cast<UINT>(HELP_PARTIALKEY));
  // A partial-key request with the data 1 reaches the viewer with an empty key.
  EXPECT_STREQ(request.key, "");
  QELHelpQuit();
  ASSERT_TRUE(VokaLastHelpRequest(&request));
  EXPECT_EQ(request.command, static_cast<UINT>(HELP_QUIT));
}

// Giving up the search must leave no trace: no request, the same help directory and no message to
// the frame.
TEST_F(HelpTest, CancelledSearchCallsNoViewer) {
  VokaAgentWhenWindow("#32770", nullptr, [](HWND dialog) { VokaAgentCommand(dialog, IDCANCEL); });
  EXPECT_EQ(QELHelp(HELP_CONTENTS, 0), 0);
  EXPECT_EQ(VokaHelpRequestCount(), 0);
  EXPECT_EQ(HelpDirectory(), help_before_);
  EXPECT_FALSE(Posted(QELGetFrameHandle(), QELM_HELPMISSING));
}

TEST_F(HelpTest, LocatedFileBecomesTheHelpDirectory) {
  // The typed name differs from the help file's on purpose: its folder is what counts, and the
  // viewer is then given vokadesk.hlp from there.
  std::string typed = folder_ + "/hlp.hlp";
  VokaAgentWhenWindow("#32770", nullptr, [typed](HWND dialog) {
    SetDlgItemTextA(dialog, 1152, typed.c_str());
    VokaAgentCommand(dialog, IDOK);
  });
  EXPECT_EQ(QELHelp(HELP_CONTENTS, 0), 1);
  EXPECT_EQ(std::filesystem::path(HelpDirectory()), std::filesystem::path(folder_ + "/"));
  // The frame is told that the file had been missing although the search succeeded; after a
  // cancelled one it is not.
  EXPECT_TRUE(Posted(QELGetFrameHandle(), QELM_HELPMISSING));
  VokaHelpRequest request{};
  ASSERT_TRUE(VokaLastHelpRequest(&request));
  EXPECT_EQ(std::filesystem::path(request.file), std::filesystem::path(folder_ + "/vokadesk.hlp"));
}

}  // namespace
