// Making the window's own form read-only in the Object Manager while the
// form has unsaved changes: the user is asked whether to save it first.
#include "base/forms/form_record.h"
#include "base/shell/form_store.h"
#include "base/shell/tests/form_window_driver.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_objects.h"

#include <string>

namespace {

// Makes the form open in the window read-only through the Object Manager and compares the stored
// copy with the window's. MakeReadOnly empties the form so that the two differ, then nests the
// answers to the manager, Modify Object and the save question. StoredObjects counts the objects in
// the stored copy, which tells whether the save took place.
constexpr int32_t kObjectManager = 1538;
constexpr int32_t kFormType = -3;

class ReadOnlyForm : public FormWindowDriver {
 protected:
  // The window's form "Sample" emptied (unsaved), then Modify on it with
  // Read-Only ticked and the question answered.
  void MakeReadOnly(int answer, std::string* asked) {
    EmptyFormInFormsMode();
    ASSERT_EQ(Objects(), 0);
    ASSERT_TRUE(IsFormModified(Record().form));
    VokaAgentWhenWindow("#32770", "Object Manager", [this, answer, asked](HWND d) {
      SendMessageA(GetDlgItem(d, 24), BM_CLICK, 0, 0);
      SendDlgItemMessageA(d, 15, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Sample"));
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(15, LBN_SELCHANGE), 0);
      VokaAgentWhenWindow("#32770", "Modify Object", [this, answer, asked](HWND name) {
        SendMessageA(GetDlgItem(name, 21), BM_CLICK, 0, 0);
        // Queued before OK, since the question comes up while that OK is being handled.
        AnswerBox(answer, asked);
        SendMessageA(name, WM_COMMAND, IDOK, 0);
      });
      SendMessageA(d, WM_COMMAND, 21, 0);
      // Reached once Modify Object has been answered; it closes the manager so the menu command
      // can return.
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(Menu(kObjectManager));
  }
  // Gives -1 when the form cannot be loaded or locked, which keeps a failure apart from the 0 of
  // an emptied form.
  static int32_t StoredObjects() {
    QELGlobalHandle stored = LoadFormByName("Sample");
    if (stored == 0) return -1;
    auto* form = static_cast<FormRecord*>(QELGlobalLock(stored));
    int32_t count = form != nullptr ? form->count : -1;
    QELGlobalUnlock(stored);
    FreeForm(stored);
    return count;
  }
};

TEST_F(ReadOnlyForm, YesSavesTheChangedFormAndLocksIt) {
  ASSERT_NE(OpenSample("form.db"), nullptr);
  int32_t before = StoredObjects();
  // With no objects stored at the start, the 0 expected after the save would prove nothing.
  ASSERT_GT(before, 0);
  std::string asked;
  // A failed ASSERT inside the helper leaves only the helper; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(MakeReadOnly(IDYES, &asked));
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(asked.rfind("Changing to a read-only state.  Object was modified.", 0), 0u) << asked;
  EXPECT_EQ(StoredObjects(), 0) << "the emptied form was saved";
  EXPECT_EQ(DSGetObjLock(DSGetObjNumberFromName(kFormType, "Sample")), 1);
  EXPECT_FALSE(IsFormModified(Record().form));
}

TEST_F(ReadOnlyForm, NoLeavesTheFormAsItWas) {
  ASSERT_NE(OpenSample("form.db"), nullptr);
  int32_t before = StoredObjects();
  std::string asked;
  ASSERT_NO_FATAL_FAILURE(MakeReadOnly(IDNO, &asked));
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_FALSE(asked.empty());
  EXPECT_EQ(StoredObjects(), before);
  EXPECT_EQ(DSGetObjLock(DSGetObjNumberFromName(kFormType, "Sample")), 0);
  EXPECT_TRUE(IsFormModified(Record().form));
}

}  // namespace
