// The open and save dialogs answered by the test agent.
#include "core/dialogs/file_dialogs.h"
#include "core/files/directories.h"
#include "core/framework/tests/framework_fixture.h"
#include "platform/common_dialogs.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Provides a running framework, the agent and a folder "work" with one file. The dialogs block
// their caller, so each test queues the agent's answer before it opens one.
class FileDialogTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    ASSERT_EQ(Start(), kQELInitOk);
    folder_ = home_.Folder("work");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // dialog looks for it.
    std::ofstream(folder_ + "/a.skc") << "sketch";
  }
  void TearDown() override {
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  std::string folder_;
};

// The full path typed is split: the name goes to the buffer and the folder becomes the document
// directory, with its trailing slash.
TEST_F(FileDialogTest, ConfirmedFileGivesItsNameAndDirectory) {
  std::string typed = folder_ + "/a.skc";
  VokaAgentWhenWindow("#32770", nullptr, [typed](HWND dialog) {
    SetDlgItemTextA(dialog, 1152, typed.c_str());
    VokaAgentCommand(dialog, IDOK);
  });
  char name[260] = "old";
  EXPECT_EQ(QELGetFile(nullptr, 30, 0, name, 0, -1, nullptr), 1);
  EXPECT_STREQ(name, "a.skc");
  char directory[MAX_PATH + 1] = {0};
  QELGetDirStr(directory, kQELDirDocument);
  EXPECT_EQ(std::filesystem::path(directory), std::filesystem::path(folder_ + "/"));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Cancel empties the name here, whereas the directory chooser leaves its buffer alone.
TEST_F(FileDialogTest, CancelledOpenLeavesAnEmptyName) {
  VokaAgentWhenWindow("#32770", nullptr, [](HWND dialog) { VokaAgentCommand(dialog, IDCANCEL); });
  char name[260] = "old";
  EXPECT_EQ(QELGetFile(nullptr, 30, 0, name, 0, -1, nullptr), 0);
  EXPECT_STREQ(name, "");
}

// A proposed path is split before the dialog opens: "work/b.skc" shows "b.skc" in the name field,
// and its folder stays the document directory even when the dialog is cancelled.
TEST_F(FileDialogTest, CancelledSaveStillKeepsTheProposedDirectory) {
  std::string proposed_name;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND dialog) {
    char text[260] = {0};
    GetDlgItemTextA(dialog, 1152, text, sizeof text);
    proposed_name = text;
    VokaAgentCommand(dialog, IDCANCEL);
  });
  char name[260] = {0};
  std::snprintf(name, sizeof name, "%s/b.skc", folder_.c_str());
  EXPECT_EQ(QELSaveFile(nullptr, 0, 30, 0, name, 0, -1, nullptr), 0);
  EXPECT_EQ(proposed_name, "b.skc");
  char directory[MAX_PATH + 1] = {0};
  QELGetDirStr(directory, kQELDirDocument);
  EXPECT_EQ(std::filesystem::path(directory), std::filesystem::path(folder_ + "/"));
}

// The filter is a run of strings, each ended by a zero: description, pattern, description,
// pattern. Adding strlen + 1 steps to the next one. From "*.skc" the default extension is "skc";
// the pattern "*.*" gives none.
TEST(FileFilterTest, AllFilesTwiceForTheAllPattern) {
  char filter[256];
  char ext[16];
  qelBuildFileFilter(40, filter, sizeof filter, ext, sizeof ext);
  EXPECT_STREQ(ext, "");
  EXPECT_STREQ(filter + std::strlen(filter) + 1, "*.*");
  qelBuildFileFilter(30, filter, sizeof filter, ext, sizeof ext);
  EXPECT_STREQ(ext, "skc");
  const char* second = filter + std::strlen(filter) + 1;
  EXPECT_STREQ(second, "*.skc");
  const char* third = second + std::strlen(second) + 1;
  EXPECT_STREQ(third, "All Files (*.*)");
}

// A pattern id the string table lacks reads as a blank: the list still
// offers All Files, and no default extension is set.
TEST(FileFilterTest, AMissingPatternStillOffersAllFiles) {
  char filter[256];
  // Filled beforehand, so the check shows that the extension is cleared and not just left alone.
  char ext[16] = "x";
  qelBuildFileFilter(5999, filter, sizeof filter, ext, sizeof ext);
  EXPECT_STREQ(ext, "");
  // The pattern is one blank, used as description and again in the brackets: " " + " (" + " " +
  // ")".
  EXPECT_STREQ(filter, "  ( )");  // the pattern stands for the missing description
  const char* second = filter + std::strlen(filter) + 1;
  EXPECT_STREQ(second, " ");
  const char* third = second + std::strlen(second) + 1;
  EXPECT_STREQ(third, "All Files (*.*)");
  EXPECT_STREQ(third + std::strlen(third) + 1, "*.*");
}

}  // namespace
