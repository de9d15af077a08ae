// The Alignment Options dialog, answered by the test agent.
#include "sketch/tools/align_objects.h"

#include "core/dialogs/dialog_engine.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/tests/tools_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AlignDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = *GetAlignOptions();
    *GetAlignOptions() = {kAlignHNone, kAlignVNone, 0, 0, 0, 0};
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    *GetAlignOptions() = saved_;
  }
  AlignOptions saved_;
};

// A click delivered at once, so its effect can be checked next.
void Click(HWND d, int id) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, id))); }

std::string Text(HWND d, int id) {
  char buf[64] = "";
  GetDlgItemTextA(d, id, buf, sizeof buf);
  return buf;
}

TEST_F(AlignDialog, TheCheckBoxesFollowTheChosenDirections) {
  VokaAgentWhenWindow("#32770", "Alignment Options", [](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kAlignToLineBox)));
    Click(d, kAlignTop);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kAlignToLineBox)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kAlignSpaceEvenlyBox)));
    EXPECT_EQ(Text(d, kAlignToLineBox), "Align to a Line  ");
    Click(d, kAlignSpaceEvenlyBox);
    EXPECT_EQ(GetAlignOptions()->spaceEvenly, 1);
    Click(d, kAlignLeft);
    EXPECT_EQ(Text(d, kAlignToLineBox), "Align to a Point");
    // Both directions chosen: nothing to space along.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kAlignSpaceEvenlyBox)));
    EXPECT_EQ(GetAlignOptions()->spaceEvenly, 0);
    UpdateWindow(d);
    KeepWindowPicture(d, "alignment-options.png");
    VokaAgentCommand(d, IDOK);
  });
  EXPECT_EQ(QELDialogBox(nullptr, 2003, AlignDialogProc), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(GetAlignOptions()->horizontal, kAlignLeft);
  EXPECT_EQ(GetAlignOptions()->vertical, kAlignTop);
  EXPECT_EQ(GetAlignOptions()->pickMode, 0);
}

TEST_F(AlignDialog, CancelKeepsTheSketch) {
  SketchHolder s(NewSketch(2));
  int32_t a = AddRectObj(s, {0, 0, 10, 10});
  int32_t b = AddRectObj(s, {100, 50, 200, 80});
  (void)a;
  VokaAgentWhenWindow("#32770", "Alignment Options", [](HWND d) {
    Click(d, kAlignTop);
    VokaAgentCommand(d, IDCANCEL);
  });
  AlignDialogCommand(s);
  EXPECT_EQ(VokaAgentFailures(), 0);
  SkRect r;
  GetObjBounds(s, b, &r);
  EXPECT_EQ(r.top, 50);
}

}  // namespace
