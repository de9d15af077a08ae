// The file boxes: the preselected type, the extension of the chosen type
// (never "name.*"), and the save box answered through the test agent.
#include "addins/quadrel/dialogs/file_boxes.h"

#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char kSarFilter[] = "SAR Tables (*.SAR)|*.sar|All Files (*.*)|*.*||";

// The comparison ignores case, and a pattern that no type has falls back to type 1, as "*.xls"
// does here.
TEST(FileBoxes, TheTypeWhosePatternMatchesIsPreselected) {
  EXPECT_EQ(PreselectedFileType(kSarFilter, "*.sar"), 1);
  EXPECT_EQ(PreselectedFileType(kSarFilter, "*.SAR"), 1);
  EXPECT_EQ(PreselectedFileType("Text|*.txt|Databases|*.db||", "*.db"), 2);
  EXPECT_EQ(PreselectedFileType("Text|*.txt|Databases|*.db||", "*.xls"), 1);
  // A description that begins with the pattern does not count.
  EXPECT_EQ(PreselectedFileType("*.db files|*.txt|Other|*.db||", "*.db"), 2);
}

// The extension is replaced only when the path ends in the default one, in either case, and the
// chosen type has a real extension. "/d/table.SAR" with type 2 becomes "/d/table.txt", while
// "/d/table.doc" stays. A dot in a folder name, as in "/d.sar/table", is not an extension.
TEST(FileBoxes, TheChosenTypeGivesItsExtensionButAllFilesKeepsThePath) {
  struct Case {
    const char* path;
    const char* filter;
    int type;
    const char* expected;
  } cases[] = {
      {"/d/table.sar", kSarFilter, 1, "/d/table.sar"},
      {"/d/table.sar", kSarFilter, 2, "/d/table.sar"},  // never "table.*"
      {"/d/table.sar", "SAR|*.sar|Text|*.txt||", 2, "/d/table.txt"},
      {"/d/table.SAR", "SAR|*.sar|Text|*.txt||", 2, "/d/table.txt"},
      {"/d/table.doc", "SAR|*.sar|Text|*.txt||", 2, "/d/table.doc"},  // not the default extension
      {"/d.sar/table", "SAR|*.sar|Text|*.txt||", 2, "/d.sar/table"},
      {"/d/table.sar", "SAR|*.sar", 1, "/d/table.sar"},  // fewer than three "|"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ApplyChosenTypeExtension(c.path, "sar", c.filter, c.type), c.expected);
  }
}

// The pattern must have the form "*.ext", so a plain "sar" is refused. The answer is -1, distinct
// from the 0 of a cancelled box, and the caller's buffer is left alone.
TEST(FileBoxes, ABadPatternOrAnEmptyFilterOpensNoBox) {
  char out[64] = "unchanged";
  EXPECT_EQ(SaveFileBox("Save", "", "sar", "", kSarFilter, out, sizeof out), -1);
  EXPECT_EQ(SaveFileBox("Save", "", "*.sar", "", "", out, sizeof out), -1);
  EXPECT_STREQ(out, "unchanged");
}

class FileBoxDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/voka-fileboxes-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  void TearDown() override {
    // Reset first, so that a step whose box never came up does not answer a box in the next test.
    VokaAgentReset();
    VokaTestAgentEnable(false);
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)!system(cmd.c_str());
  }
  // Types the name into the box's file name field and presses OK.
  void Answer(const std::string& name, int type) {
    // Name and type are captured by value because the step runs after Answer has returned. With no
    // title given, it serves Open and Save boxes alike.
    VokaAgentWhenWindow("#32770", nullptr, [name, type](HWND dlg) {
      // A type of 0 keeps the preselected one. Types count from 1 but list entries from 0, hence
      // the minus one.
      if (type > 0) {
        HWND types = GetDlgItem(dlg, cmb1);
        SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(type - 1), 0);
        // CB_SETCURSEL sends no notification of its own, so the box is told of the change here, as
        // if the user had made it.
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), static_cast<LPARAM>(types));
      }
      SetDlgItemTextA(dlg, edt1, name.c_str());
      // Posted, not sent, so the step has returned before the box begins to close.
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
  }
  std::string dir_;
};

TEST_F(FileBoxDialogs, ABareNameGetsTheDefaultExtensionAndAllFilesKeepsIt) {
  char out[512] = "";
  Answer(dir_ + "/table", 0);
  // The result is the number of the type in force when OK was pressed: 1 here, and 2 after the
  // step picks all files below.
  EXPECT_EQ(SaveFileBox("Save", dir_.c_str(), "*.sar", "", kSarFilter, out, sizeof out), 1);
  EXPECT_EQ(std::string(out), dir_ + "/table.sar");
  Answer(dir_ + "/other", 2);
  EXPECT_EQ(SaveFileBox("Save", dir_.c_str(), "*.sar", "", kSarFilter, out, sizeof out), 2);
  std::string got = out;
  EXPECT_EQ(got.find(".*"), std::string::npos) << got;
  EXPECT_EQ(got.rfind(dir_ + "/other", 0), 0u) << got;
}

TEST_F(FileBoxDialogs, APathLongerThanTheBufferIsAsIfCancelled) {
  // Room for seven characters and the terminator, far less than the path in the temporary folder.
  // The call must give 0 and leave "keep" whole, not a cut-off path.
  char out[8] = "keep";
  Answer(dir_ + "/a-rather-long-name.sar", 0);
  EXPECT_EQ(OpenFileBox("Open", dir_.c_str(), "*.sar", "", kSarFilter, out, sizeof out), 0);
  EXPECT_STREQ(out, "keep");
}

// The box belongs to the window that asked for it: that window takes no
// input while the box is up.
TEST_F(FileBoxDialogs, TheBoxBelongsToTheActiveWindow) {
  HWND asking = CreateWindowA("STATIC", "Asking", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
  ASSERT_NE(asking, HWND{});
  // OpenFileBox takes no window argument, so the active window is how it learns its owner.
  SetActiveWindow(asking);
  // Both start as the opposite of what is expected, so the checks fail if the step never runs.
  HWND owner = 0;
  BOOL enabled = TRUE;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND dlg) {
    owner = GetWindow(dlg, GW_OWNER);
    enabled = IsWindowEnabled(asking);
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  char out[512] = "";
  EXPECT_EQ(OpenFileBox("Open", dir_.c_str(), "*.sar", "", kSarFilter, out, sizeof out), 0);
  EXPECT_EQ(owner, asking);
  EXPECT_FALSE(enabled);
  // The owner must be enabled again once the box has closed, or it would stay dead to input.
  EXPECT_TRUE(IsWindowEnabled(asking));
  DestroyWindow(asking);
}

}  // namespace
