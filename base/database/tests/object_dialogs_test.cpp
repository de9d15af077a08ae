// The Object Name dialog in the running program.
#include "base/database/object_dialogs.h"
#include "base/database/tests/read_only_file.h"
#include "base/shell/form_store.h"
#include "base/shell/tests/base_program.h"

#include "core/framework/window_ops.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives the Object Name and Open Form dialogs through the test agent. Each test queues a callback
// for a window title, then makes the call or sends the menu command that opens the dialog, and
// checks afterwards what the callback recorded. The order matters: the dialog is answered while
// that call is still running, so an answer queued later would come too late. Results leave the
// callbacks through pointers or captured locals, which have to outlive the dialog.
struct Seen {
  bool permanentEnabled = true;
  bool permanentChecked = true;
};

// Types the name into the Object Name dialog and presses OK, then Cancel
// when the dialog is still there after the message.
void AnswerName(const std::string& name, Seen* seen, std::string* said) {
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Object Name", [name, seen, said](HWND d) {
    seen->permanentEnabled = IsWindowEnabled(GetDlgItem(d, 22)) != 0;
    seen->permanentChecked = IsDlgButtonChecked(d, 22) == BST_CHECKED;
    SetDlgItemTextA(d, 20, name.c_str());
    VokaTestAgentEnable(true);
    // A null title matches whichever dialog comes up, so the message is caught without knowing its
    // caption.
    VokaAgentWhenWindow("#32770", nullptr, [d, said](HWND box) {
      // The Object Name dialog has the same class and can match too; it is no message, so said
      // stays empty.
      if (box == d) return;
      char text[512] = "";
      // 0xFFFF is the control id of a message box's text.
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      *said = text;
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      // After a refusal the name dialog is still open, and ObjectNameDialog would not return
      // unless something cancels it.
      VokaAgentWhenWindow("#32770", "Object Name", [](HWND again) { SendMessageA(again, WM_COMMAND, IDCANCEL, 0); });
    });
    // Sent last, because the refusal appears while this OK is being handled and its answer must
    // already be queued.
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
}

class ObjectDialogTest : public BaseProgramTest {};

TEST_F(ObjectDialogTest, AReservedNameIsRefused) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  char name[32] = "", description[41] = "";
  int32_t lock = 0, permanent = 0;
  Seen seen;
  std::string said;
  AnswerName("_x", &seen, &said);
  // The result is 0 because the dialog ends by Cancel after the refusal; an accepted name gives 1,
  // as in the next test.
  EXPECT_EQ(ObjectNameDialog(Windows()[0], -1, name, description, 1, &lock, &permanent, 0), 0);
  EXPECT_NE(said.find("Names starting with an underscore are reserved"), std::string::npos) << said;
  EXPECT_TRUE(seen.permanentEnabled);
  // The box is expected ticked although permanent went in as 0.
  EXPECT_TRUE(seen.permanentChecked);
}

TEST_F(ObjectDialogTest, OnAReadOnlyFilePermanentIsClearedAndDisabled) {
  std::string path = Database("ro.db");
  // Made before Start, so the program already finds the file closed to writing when it opens it.
  ReadOnlyFile readOnly(path);
  if (!readOnly.Closed()) GTEST_SKIP() << "the file cannot be closed to writing here";
  ASSERT_EQ(Start(path), 1);
  ASSERT_FALSE(Windows().empty());
  char name[32] = "", description[41] = "";
  // Permanent goes in as 1, so the 0 checked at the end must have been written by the dialog.
  int32_t lock = 0, permanent = 1;
  Seen seen;
  std::string said;
  AnswerName("mine", &seen, &said);
  EXPECT_EQ(ObjectNameDialog(Windows()[0], -1, name, description, 1, &lock, &permanent, 0), 1);
  EXPECT_FALSE(seen.permanentEnabled);
  EXPECT_FALSE(seen.permanentChecked);
  EXPECT_STREQ(name, "mine");
  EXPECT_EQ(permanent, 0);
}

}  // namespace

namespace {

// File > Open Form on a database without forms: the list is empty and
// disabled, and OK opens nothing.
TEST_F(ObjectDialogTest, OpenFormWithoutFormsOffersNothing) {
  std::string path = Database("noforms.db");
  // The file is prepared in a session of its own, ended before Start opens the same file in the
  // program.
  DSInit(10, nullptr);
  int32_t db = DSOpen(path.c_str());
  ASSERT_GE(db, 0);
  int32_t form = DSGetObjNumberFromName(-3, "Sample");
  // Object numbers count from 0, so only a negative result means the form was not found.
  ASSERT_GE(form, 0);
  ASSERT_EQ(DSDeleteObj(form), 1);
  // Otherwise the default form name could still refer to the form just deleted.
  DSSetDefaultFormName("");
  DSClose(db);
  DSEnd();
  ASSERT_EQ(Start(path), 1);
  ASSERT_FALSE(Windows().empty());
  FormWindowRecord before{};
  ASSERT_TRUE(Read(Windows()[0], &before));
  VokaTestAgentEnable(true);
  // These start at values the checks below reject, so a callback that never ran cannot pass.
  bool opened = false, listEnabled = true;
  LRESULT entries = -1;
  VokaAgentWhenWindow("#32770", "Open Form", [&](HWND d) {
    opened = true;
    listEnabled = IsWindowEnabled(GetDlgItem(d, 15)) != 0;
    entries = SendDlgItemMessageA(d, 15, LB_GETCOUNT, 0, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 519, 0);
  Pump();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(listEnabled);
  EXPECT_EQ(entries, 0);
  FormWindowRecord after{};
  ASSERT_TRUE(Read(Windows()[0], &after));
  EXPECT_EQ(after.form, before.form) << "no form was opened";
  EXPECT_STREQ(after.formName, before.formName);
}

// File > Open Form with two stored forms: the window's form is selected
// and its description shown, the default form is named beside the list,
// and "Set Default Form" makes the selected form the default.
TEST_F(ObjectDialogTest, OpenFormSetsTheDefaultForm) {
  ASSERT_EQ(Start(Database("forms.db")), 1);
  ASSERT_FALSE(Windows().empty());
  FormWindowRecord record{};
  ASSERT_TRUE(Read(Windows()[0], &record));
  int32_t stored = -1;
  // Stores the window's form a second time under another name; stored receives the new object's
  // number.
  ASSERT_EQ(StoreFormByName("Second", record.form, &stored, 1), 1);
  // The name stays the same here; the call is used to give the form its description.
  ASSERT_EQ(DSRenameObj(stored, "Second", "the other form"), 1);
  VokaTestAgentEnable(true);
  std::string selected, defaultBefore, description, defaultAfter;
  VokaAgentWhenWindow("#32770", "Open Form", [&](HWND d) {
    char text[64] = "";
    auto current = SendDlgItemMessageA(d, 15, LB_GETCURSEL, 0, 0);
    SendDlgItemMessageA(d, 15, LB_GETTEXT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(text));
    selected = text;
    GetDlgItemTextA(d, 17, text, sizeof text);
    defaultBefore = text;
    SendDlgItemMessageA(d, 15, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Second"));
    // Selecting by message sends no notification to the parent, so the change is announced by
    // hand, as a click would do.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(15, LBN_SELCHANGE), 0);
    GetDlgItemTextA(d, 16, text, sizeof text);
    description = text;
    SendMessageA(GetDlgItem(d, 101), BM_CLICK, 0, 0);
    GetDlgItemTextA(d, 17, text, sizeof text);
    defaultAfter = text;
    // Leaving by Cancel shows that the button alone stored the new default, which is read back
    // below.
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 519, 0);
  Pump();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(selected, "Sample");
  EXPECT_EQ(defaultBefore, "Sample");
  EXPECT_EQ(description, "the other form");
  EXPECT_EQ(defaultAfter, "Second");
  char name[40] = "";
  ASSERT_EQ(DSGetDefaultFormName(name), 1);
  EXPECT_STREQ(name, "Second");
}

}  // namespace
