// The PL work queue: posting, the order of running, and when it runs.
#include "base/triggers/base_event_state.h"
#include "base/triggers/tests/trigger_fixture.h"

#include "pl/core/host_calls.h"

namespace {

// Routines R1..Rn: Rk moves the shared LOG from k-1 to k, and anything
// out of order spoils it for good.
std::string OrderedRoutines(int n) {
  std::string text = "stack 512\nshared LOG int 4\nproc MAIN 0 0\n  ret 0\n";
  // Rk writes k only when LOG holds k-1. With LOG at 0, R1 leaves 1 and R2 then leaves 2. If R2
  // came first it would read 0 where it wants 1 and store -100000, which no later routine can
  // match because k-1 is at least 0.
  for (int k = 1; k <= n; ++k) {
    std::string K = std::to_string(k);
    text += "proc R" + K + " " + K + " 1 result int 4\n  useshared 0\n  loadi 0 0\n  pushi " +
            std::to_string(k - 1) + "\n  eqi\n  jf bad" + K + "\n  pushi " + K + "\n  jmp set" + K +
            "\nbad" + K + ":\n  pushi -100000\nset" + K + ":\n  useshared 0\n  storei 0 0\n" +
            "  pushi 0\n  storei 0 -19\n  ret 0\n";
  }
  // READLOG takes number n + 1, the next one after R1..Rn, so its number differs from theirs for
  // each n.
  text += "proc READLOG " + std::to_string(n + 1) +
          " 1 result int 4\n  useshared 0\n  loadi 0 0\n  storei 0 -19\n  ret 0\n";
  return text;
}

class QueueTest : public BasePLTest {
 protected:
  int32_t Log() {
    // Starts at a value that no routine stores, so a failed call cannot pass for a real LOG.
    int32_t log = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName("READLOG", &log), 0);
    return log;
  }
};

TEST_F(QueueTest, TheHundredAndFirstItemIsDroppedAndTheHundredRunInOrder) {
  WriteProgram("order.epl", OrderedRoutines(101));
  ASSERT_EQ(pl::LoadPLProgram("order.epl"), 1);
  for (int k = 1; k <= 100; ++k)
    ASSERT_EQ(PostPLQueueItem(kQueuePLTriggerCallback, 0, 0, 0, ("R" + std::to_string(k)).c_str()), 1);
  EXPECT_EQ(PostPLQueueItem(kQueuePLTriggerCallback, 0, 0, 0, "R101"), 0);
  EXPECT_EQ(GetPLQueueCountForTest(), 100);
  RunPLQueue(0);
  EXPECT_EQ(GetPLQueueCountForTest(), 0);
  // 100 proves two things: the items ran in posting order, and R101 was not kept. Had R101 run
  // after R100, LOG would read 101.
  EXPECT_EQ(Log(), 100);
}

TEST_F(QueueTest, KindSixIsStoredAsTheTriggerCallbackWithoutAWindow) {
  ASSERT_EQ(PostPLQueueItem(6, 0, 0, 0, "R1"), 1);
  const PLQueueItem* item = GetPLQueueItemForTest(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind, kQueuePLTriggerCallback);
  EXPECT_EQ(item->window, nullptr);
  EXPECT_STREQ(item->name, "R1");
  ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, 2, 0, nullptr), 1);
  // A null name is stored as null, not as an empty string.
  EXPECT_EQ(GetPLQueueItemForTest(1)->name, nullptr);
}

TEST_F(QueueTest, ItemsRunOnlyAtTheEndOfAnOutermostEvent) {
  WriteProgram("order.epl", OrderedRoutines(2));
  ASSERT_EQ(pl::LoadPLProgram("order.epl"), 1);
  // Nesting goes to 2. The unforced run below leaves the item alone, and so does the first leave,
  // which only brings nesting down to 1. The second leave reaches 0 and runs the queue itself,
  // with no RunPLQueue call from the test.
  EnterBaseEvent();
  EnterBaseEvent();
  ASSERT_EQ(PostPLQueueItem(kQueuePLTriggerCallback, 0, 0, 0, "R1"), 1);
  RunPLQueue(0);
  EXPECT_EQ(GetPLQueueCountForTest(), 1);  // two events are being handled
  LeaveBaseEvent();
  EXPECT_EQ(GetPLQueueCountForTest(), 1);
  LeaveBaseEvent();
  EXPECT_EQ(GetPLQueueCountForTest(), 0);
  EXPECT_EQ(GetBaseEventNesting(), 0);
  EXPECT_EQ(Log(), 1);
  // Forced (the quit path), the queue runs whatever the nesting.
  EnterBaseEvent();
  EnterBaseEvent();
  // R2 yields 2 only if LOG still holds the 1 from the first half, so the same loaded program must
  // serve both halves.
  ASSERT_EQ(PostPLQueueItem(kQueuePLTriggerCallback, 0, 0, 0, "R2"), 1);
  RunPLQueue(1);
  EXPECT_EQ(GetPLQueueCountForTest(), 0);
  EXPECT_EQ(Log(), 2);
  LeaveBaseEvent();
  LeaveBaseEvent();
}

TEST_F(QueueTest, ItemsOfAClosingWindowActOnTheCurrentOne) {
  // The address is made up. The test only compares it and does not run the queue while an item
  // carries it.
  auto* window = reinterpret_cast<QELWindowRecord*>(0x1000);
  QELWindowRecord* previous = SetQueueTargetWindow(window);
  ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, 2, 0, nullptr), 1);
  ASSERT_EQ(PostPLQueueItem(kQueuePLTriggerCallback, 0, 0, 0, "R1"), 1);
  EXPECT_EQ(GetPLQueueItemForTest(0)->window, window);
  EXPECT_EQ(GetPLQueueItemForTest(1)->window, nullptr);
  RetargetQueueItems(window);
  EXPECT_EQ(GetPLQueueItemForTest(0)->window, nullptr);
  // Retargeting clears the queue's own target as well as the items, so a later post cannot pick up
  // the closing window.
  EXPECT_EQ(GetQueueTargetWindow(), nullptr);
  SetQueueTargetWindow(previous);
}

TEST_F(QueueTest, TheQueueIsListedForTheDebugger) {
  ASSERT_EQ(PostPLQueueItem(kQueuePLTriggerCallback, 0, 0, 0, "R1"), 1);
  ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, 2, 0, nullptr), 1);
  pl::PLDebugClearOutputForTest();
  DumpPLQueue();
  // The listing numbers items from 1, while GetPLQueueItemForTest counts from 0. An item without a
  // window is shown as the active window.
  EXPECT_EQ(pl::PLDebugOutputForTest(),
            "current queue\n"
            "item    window title              entry type\n"
            "   1    <active window>         PL Trigger Callback - R1\n"
            "   2    <active window>         Change Mode\n"
            "\n");
}

}  // namespace
