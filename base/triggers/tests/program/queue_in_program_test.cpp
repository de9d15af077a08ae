// Work-queue items that act on form windows, in the running program.
#include "base/forms/form_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "base/triggers/pl_work_queue.h"
#include "base/triggers/trigger_form_table.h"

namespace {

class QueueInProgramTest : public BaseProgramTest {
 protected:
  // Gives -1 when the window cannot be read, so a failed read shows up in the comparison.
  int32_t ModeOf(QELWindowRecord* window) {
    FormWindowRecord record{};
    return Read(window, &record) ? record.mode : -1;
  }
};

TEST_F(QueueInProgramTest, AChangeModeItemChangesItsWindowsMode) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_EQ(Windows().size(), 1u);
  QELWindowRecord* window = Windows()[0];
  QELWindowRecord* previous = SetQueueTargetWindow(window);
  // The item takes its window from the queue target at the moment of posting. That is why the
  // target can be put back before the queue runs.
  ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, kModeQuery, 0, nullptr), 1);
  // Posting does not check the mode, so this returns 1 too. It comes second on purpose: if it ran
  // first, the change to query mode would hide any effect it had.
  ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, 9, 0, nullptr), 1);  // no such mode
  SetQueueTargetWindow(previous);
  RunPLQueue(0);
  EXPECT_EQ(GetPLQueueCountForTest(), 0);
  EXPECT_EQ(ModeOf(window), kModeQuery);
  // Both counts must be back at 0, for the bad mode as well as the good one: an item may leave
  // neither a locked form nor a pushed one behind.
  EXPECT_EQ(GetLockedFormCount(), 0);
  EXPECT_EQ(GetPLFormStackDepthForTest(), 0);
}

TEST_F(QueueInProgramTest, AnItemAfterItsWindowClosedActsOnTheCurrentWindow) {
  ASSERT_EQ(Start(Database("a.db") + " " + Database("b.db")), 1);
  ASSERT_EQ(Windows().size(), 2u);
  QELWindowRecord* closing = Windows()[0];
  QELWindowRecord* staying = Windows()[1];
  int32_t stayingMode = ModeOf(staying);
  // Picks a mode the window is not in, so that the final check cannot pass without a change: query
  // becomes browse, and anything else becomes query.
  int32_t wanted = stayingMode == kModeQuery ? kModeBrowse : kModeQuery;
  QELWindowRecord* previous = SetQueueTargetWindow(closing);
  ASSERT_EQ(PostPLQueueItem(kQueueCloseFormWindow, 0, 0, 0, nullptr), 1);
  // Posted for the closing window, but it runs after the close item ahead of it has taken that
  // window away. It then falls to the current window, which is set to the staying one before the
  // run.
  ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, wanted, 0, nullptr), 1);
  SetQueueTargetWindow(previous);
  SetCurFormWindow(staying);
  RunPLQueue(0);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0], staying);
  EXPECT_EQ(ModeOf(staying), wanted);
  EXPECT_EQ(GetLockedFormCount(), 0);
  EXPECT_EQ(GetPLFormStackDepthForTest(), 0);
}

}  // namespace

namespace {

class ChangeFormInProgramTest : public BaseProgramTest {
 protected:
  QELGlobalHandle FormOf(QELWindowRecord* window) {
    FormWindowRecord record{};
    return Read(window, &record) ? record.form : 0;
  }
  // A new form registered under its number, as a PL built-in makes one.
  int32_t NewRegisteredForm(QELGlobalHandle* form) {
    *form = NewEmptyForm(2);
    // The number lives in the form block, so it is read under the lock and copied out before the
    // unlock.
    auto* header = static_cast<FormRecord*>(QELGlobalLock(*form));
    int32_t number = header->number;
    QELGlobalUnlock(*form);
    return number;
  }
};

TEST_F(ChangeFormInProgramTest, AChangeFormItemPutsTheRegisteredFormIntoTheWindow) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  QELWindowRecord* window = Windows()[0];
  QELGlobalHandle form = 0;
  int32_t number = NewRegisteredForm(&form);
  ASSERT_EQ(GetTriggerFormHandle(number), form);
  QELWindowRecord* previous = SetQueueTargetWindow(window);
  // The item carries the form's number, not its handle, so the form must be in the trigger form
  // table when the item runs. The name becomes the window's form name.
  ASSERT_EQ(PostPLQueueItem(kQueueChangeForm, number, 0, 0, "Other"), 1);
  SetQueueTargetWindow(previous);
  RunPLQueue(0);
  EXPECT_EQ(FormOf(window), form);
  FormWindowRecord record{};
  ASSERT_TRUE(Read(window, &record));
  EXPECT_STREQ(record.formName, "Other");
}

TEST_F(ChangeFormInProgramTest, ARefusedFormIsFreedAndTheWindowKeepsItsOwn) {
  // CloseFormTrigger answers 1, which refuses to let the shown form go, so the queued change
  // cannot take place.
  ASSERT_EQ(Start(Program("keep.epl", "CloseFormTrigger", 1) + " " + Database("a.db")), 1);
  QELWindowRecord* window = Windows()[0];
  QELGlobalHandle shown = FormOf(window);
  QELGlobalHandle form = 0;
  int32_t number = NewRegisteredForm(&form);
  QELWindowRecord* previous = SetQueueTargetWindow(window);
  ASSERT_EQ(PostPLQueueItem(kQueueChangeForm, number, 0, 0, "Other"), 1);
  SetQueueTargetWindow(previous);
  RunPLQueue(0);
  EXPECT_EQ(FormOf(window), shown);
  // Looking up an unregistered number gives 0, so the refused form can no longer be reached
  // through its number.
  EXPECT_EQ(GetTriggerFormHandle(number), 0u);
}

}  // namespace
