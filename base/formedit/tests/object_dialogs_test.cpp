// The Partition, Multiply and Alignment Options dialogs, answered by the
// test agent.
#include "base/formedit/object_commands.h"
#include "base/formedit/tests/formedit_fixture.h"

#include <string>

namespace {

FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

// Takes and releases its own lock, so a test can call it with just the handle.
int32_t Count(QELGlobalHandle form) {
  FormRecord* f = Lock(form);
  int32_t n = f->count;
  QELGlobalUnlock(form);
  return n;
}

class ObjectDialogs : public FormEditTest {
 protected:
  // Fills the dialog's edits in order and presses OK.
  void Answer(const char* title, std::vector<std::pair<int, std::string>> fields, int button = IDOK) {
    VokaTestAgentEnable(true);
    // The callback runs after Answer has returned, when the dialog appears, so it captures the
    // fields and the button by value. Answer must be called before the command that opens the
    // dialog.
    VokaAgentWhenWindow(nullptr, title, [fields, button](HWND d) {
      for (const auto& f : fields) SetDlgItemTextA(d, f.first, f.second.c_str());
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
  }
};

TEST_F(ObjectDialogs, PartitionTakesItsCountsFromTheDialog) {
  // The form has room for one object only, so the command has to find space for the other five
  // pieces.
  QELGlobalHandle form = FreshForm(1);
  Add(form, kObjBox, {0, 0, 1439, 719}, kObjSelected);
  Answer("Partition Form Box", {{11, "2"}, {10, "3"}});
  FormWindowRecord* record = PushFormWindow(window_);
  QELGlobalHandle after = PartitionCommand(window_, form);
  // The returned handle goes into the record while the window is still pushed, before anything
  // else asks for the window's form.
  record->form = after;
  PopFormWindow(record);
  SetForm(after);
  // The counts 2 and 3 from the two edits give 2 * 3 = 6 pieces.
  EXPECT_EQ(Count(after), 6);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ObjectDialogs, AnInvalidCountKeepsTheDialogOpenWithMessage5250) {
  QELGlobalHandle form = FreshForm(1);
  Add(form, kObjBox, {0, 0, 1439, 719}, kObjSelected);
  // The first answer enters 0 and presses OK, which is refused. The second answer, registered for
  // the same title, finds the dialog still open and cancels it.
  Answer("Partition Form Box", {{11, "0"}, {10, "2"}});
  // The message box goes to its default answer; the dialog is still there
  // to be cancelled.
  Answer("Partition Form Box", {}, IDCANCEL);
  FormWindowRecord* record = PushFormWindow(window_);
  QELGlobalHandle after = PartitionCommand(window_, form);
  PopFormWindow(record);
  // A cancelled command gives back the handle it was passed, so the record's form needs no
  // replacing here.
  EXPECT_EQ(after, form);
  EXPECT_EQ(Count(form), 1);
  EXPECT_NE(Messages().find("Invalid number. Specify positive integer."), std::string::npos);
}

TEST_F(ObjectDialogs, MultiplyRepeatsTheBoxWithSpacingInRulerUnits) {
  QELGlobalHandle form = FreshForm(1);
  Add(form, kObjBox, {0, 0, 720, 360}, kObjSelected);
  Answer("Multiply Form Box", {{10, "3"}, {11, "1"}, {12, "0.5"}, {13, "0"}});
  FormWindowRecord* record = PushFormWindow(window_);
  // Set before the command runs, because the spacing is typed in the ruler's units: with units 2
  // the text 0.5 means half an inch.
  record->rulers.units = 2;
  QELGlobalHandle after = MultiplyCommand(window_, form);
  record->form = after;
  PopFormWindow(record);
  SetForm(after);
  FormRecord* f = Lock(after);
  ASSERT_EQ(f->count, 3);
  // Half an inch (360 units) between copies of a box 720 wide.
  EXPECT_EQ(FormObjAt(f, 1)->coords.left, 1080);
  // One step is 720 + 360 = 1080, so the third box starts at 2 * 1080 = 2160.
  EXPECT_EQ(FormObjAt(f, 2)->coords.left, 2160);
  QELGlobalUnlock(after);
}

TEST_F(ObjectDialogs, ANegativeSpacingIsRefused) {
  QELGlobalHandle form = FreshForm(1);
  Add(form, kObjBox, {0, 0, 720, 360}, kObjSelected);
  // Only the negative spacing is at fault: the test above gets through with the same counts and a
  // spacing of 0.
  Answer("Multiply Form Box", {{10, "3"}, {11, "1"}, {12, "-1"}, {13, "0"}});
  Answer("Multiply Form Box", {}, IDCANCEL);
  FormWindowRecord* record = PushFormWindow(window_);
  QELGlobalHandle after = MultiplyCommand(window_, form);
  PopFormWindow(record);
  EXPECT_EQ(Count(after), 1);
  EXPECT_NE(Messages().find("Invalid number"), std::string::npos);
}

TEST_F(ObjectDialogs, AlignmentOptionsAreKeptForTheRun) {
  QELGlobalHandle form = FreshForm(2);
  Add(form, kObjLine, {100, 0, 150, 50}, kObjSelected);
  Add(form, kObjLine, {300, 70, 350, 90}, kObjSelected);
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow(nullptr, "Alignment Options", [](HWND d) {
    // Holds only if earlier tests left both groups at None, which is why tests that change or use
    // the choices set 7 and 11 again at their end.
    EXPECT_EQ(IsDlgButtonChecked(d, 7), BST_CHECKED) << "None at first";
    EXPECT_EQ(IsDlgButtonChecked(d, 11), BST_CHECKED);
    // Picks a new button in each group, 8 and 14, then OK. The second run of the dialog must open
    // with these two checked, and is cancelled since it is only there to be read.
    SendMessageA(d, WM_COMMAND, 8, 0);
    SendMessageA(d, WM_COMMAND, 14, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  FormWindowRecord* record = PushFormWindow(window_);
  AlignCommand(window_, form);
  PopFormWindow(record);
  VokaAgentWhenWindow(nullptr, "Alignment Options", [](HWND d) {
    EXPECT_EQ(IsDlgButtonChecked(d, 8), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 14), BST_CHECKED);
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  record = PushFormWindow(window_);
  AlignCommand(window_, form);
  PopFormWindow(record);
  // The choices are shared by the whole program run; without this reset the next test would start
  // with 8 and 14.
  SetAlignChoicesForTest(7, 11);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
