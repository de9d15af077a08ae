// Work-queue items that act on form windows, in the running program.
#include "base/forms/form_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "base/triggers/pl_work_queue.h"

namespace {

class QueueInProgramTest : public BaseProgramTest {
 protected:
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
  ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, kModeQuery, 0, nullptr), 1);
  ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, 9, 0, nullptr), 1);  // no such mode
  SetQueueTargetWindow(previous);
  RunPLQueue(0);
  EXPECT_EQ(GetPLQueueCount(), 0);
  EXPECT_EQ(ModeOf(window), kModeQuery);
  EXPECT_EQ(GetLockedFormCount(), 0);
  EXPECT_EQ(GetPLFormStackDepth(), 0);
}

TEST_F(QueueInProgramTest, AnItemAfterItsWindowClosedActsOnTheCurrentWindow) {
  ASSERT_EQ(Start(Database("a.db") + " " + Database("b.db")), 1);
  ASSERT_EQ(Windows().size(), 2u);
  QELWindowRecord* closing = Windows()[0];
  QELWindowRecord* staying = Windows()[1];
  int32_t stayingMode = ModeOf(staying);
  int32_t wanted = stayingMode == kModeQuery ? kModeBrowse : kModeQuery;
  QELWindowRecord* previous = SetQueueTargetWindow(closing);
  ASSERT_EQ(PostPLQueueItem(kQueueCloseFormWindow, 0, 0, 0, nullptr), 1);
  ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, wanted, 0, nullptr), 1);
  SetQueueTargetWindow(previous);
  SetCurFormWindow(staying);
  RunPLQueue(0);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0], staying);
  EXPECT_EQ(ModeOf(staying), wanted);
  EXPECT_EQ(GetLockedFormCount(), 0);
  EXPECT_EQ(GetPLFormStackDepth(), 0);
}

}  // namespace
