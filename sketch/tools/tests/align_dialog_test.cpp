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
#include <vector>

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

// The id of the dialog's control with the caption, as the user finds it;
// "&None" stands in both groups, so the nth of the caption.
int ControlWithCaption(HWND d, const char* caption, int nth) {
  for (HWND c = GetWindow(d, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
    char text[64] = "";
    GetWindowTextA(c, text, sizeof text);
    if (std::string(text) == caption && nth-- == 0) return GetDlgCtrlID(c);
  }
  return -1;
}

// Each radio button, clicked by its caption and answered with OK, lines up
// a 10-unit square and a 100 x 30 box (together 0-200 across, 0-80 down)
// as its caption says; "None" clicked over a remembered choice moves
// nothing. The reopened dialog shows the choice checked.
TEST_F(AlignDialog, EachRadioLinesUpTheSelectionAsItsCaptionSays) {
  struct Case {
    const char* caption;
    int nth;
    SkRect square, box;
  } cases[] = {
      {"&Left Sides", 0, {0, 0, 10, 10}, {0, 50, 100, 80}},
      {"Left/Right &Centers", 0, {95, 0, 105, 10}, {50, 50, 150, 80}},
      {"&Right Sides", 0, {190, 0, 200, 10}, {100, 50, 200, 80}},
      {"&Tops", 0, {0, 0, 10, 10}, {100, 0, 200, 30}},
      {"Top/Bottom &Centers", 0, {0, 35, 10, 45}, {100, 25, 200, 55}},
      {"&Bottoms", 0, {0, 70, 10, 80}, {100, 50, 200, 80}},
      {"&None", 0, {0, 0, 10, 10}, {100, 50, 200, 80}},
      {"&None", 1, {0, 0, 10, 10}, {100, 50, 200, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " " + std::to_string(c.nth));
    // "None" takes back a remembered choice of its own group.
    bool none = std::string(c.caption) == "&None";
    *GetAlignOptions() = {none && c.nth == 0 ? kAlignLeft : kAlignHNone,
                          none && c.nth == 1 ? kAlignTop : kAlignVNone, 0, 0, 0, 0};
    int clicked = -1;
    VokaAgentWhenWindow("#32770", "Alignment Options", [&](HWND d) {
      clicked = ControlWithCaption(d, c.caption, c.nth);
      Click(d, clicked);
      VokaAgentCommand(d, IDOK);
    });
    ASSERT_EQ(QELDialogBox(nullptr, 2003, AlignDialogProc), 1);
    EXPECT_EQ(VokaAgentFailures(), 0);
    // Aligned as the menu command does after OK, on a drawing (bounding
    // boxes are measured on one).
    ScopedVirtualDrawing drawing;
    SketchHolder s(NewSketch(2));
    int32_t square = AddRectObj(s, {0, 0, 10, 10});
    int32_t box = AddRectObj(s, {100, 50, 200, 80});
    for (int32_t i : {square, box}) {
      s->items[i].flags |= kItemSelected;
      SkHeader(s, i)->penWidth = 0;
    }
    AlignMarkedObjects(s);
    RecalcMarkedBounds(s, kAlignTarget, kAlignAnchored);
    SkRect r;
    GetObjBounds(s, square, &r);
    EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.right, r.bottom}),
              std::vector<int32_t>({c.square.left, c.square.top, c.square.right, c.square.bottom}));
    GetObjBounds(s, box, &r);
    EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.right, r.bottom}),
              std::vector<int32_t>({c.box.left, c.box.top, c.box.right, c.box.bottom}));
    bool checked = false;
    VokaAgentWhenWindow("#32770", "Alignment Options", [&](HWND d) {
      checked = IsDlgButtonChecked(d, clicked) == BST_CHECKED;
      VokaAgentCommand(d, IDCANCEL);
    });
    EXPECT_EQ(QELDialogBox(nullptr, 2003, AlignDialogProc), 0);
    EXPECT_TRUE(checked) << "the reopened dialog shows the choice";
    VokaAgentReset();
  }
}

}  // namespace
