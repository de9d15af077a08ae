/*
 * Checks the order in which messages come out of the queue, how retrieval is filtered, and what
 * happens when nothing is left to wait for. Most tests create a window, call Pump() to get rid of
 * its first messages, and then post and retrieve by hand so that each step can be checked.
 * Handlers registered for a window return true to answer a message themselves. Waiting on an empty
 * queue ends with WM_QUIT instead of blocking, which lets the tests finish. The last tests cover
 * mouse polling while a window holds the capture.
 */
#include "window_test_support.h"

#include "platform/queue_search.h"

using namespace wintest;

namespace {

class MessageQueue : public WindowTest {};

// Quit and paint do not take a place in the posted order. The window is invalidated first and the
// quit is requested before the second post, yet both posted messages come out first, then the
// quit, then the paint.
TEST_F(MessageQueue, PostedMessagesComeInOrderBeforePaintAndQuit) {
  HWND w = MakeTop();
  Pump();  // first paint
  InvalidateRect(w, nullptr, TRUE);
  PostMessageA(w, WM_USER + 1, 1, 0);
  PostQuitMessage(7);
  PostMessageA(w, WM_USER + 2, 2, 0);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
  EXPECT_FALSE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
  // WM_QUIT is used up once retrieved, so a later GetMessageA works normally again.
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
  EXPECT_EQ(m.hwnd, w);
}

TEST_F(MessageQueue, PeekFiltersByWindowAndRange) {
  HWND a = MakeTop("A");
  HWND b = MakeTop("B");
  HWND child = MakeChild(a, 5);
  Pump();
  PostMessageA(b, WM_USER, 0, 0);
  PostMessageA(child, WM_KEYDOWN, 'A', 0);
  PostMessageA(a, WM_MOUSEMOVE, 0, 0);
  // A message posted to window 0 belongs to the thread and is what the filter 0xFFFFFFFF selects.
  PostMessageA(0, WM_USER + 9, 0, 0);
  // A want_msg of 0 means that nothing may match. Where several messages match, the one posted
  // first is expected.
  struct Case {
    HWND filter;
    UINT min, max;
    HWND want_hwnd;
    UINT want_msg;
  } cases[] = {
      {a, 0, 0, child, WM_KEYDOWN},                       // a window and its children
      {a, WM_MOUSEFIRST, WM_MOUSELAST, a, WM_MOUSEMOVE},  // range
      {b, WM_KEYFIRST, WM_KEYLAST, 0, 0},                 // nothing
      {static_cast<HWND>(0xFFFFFFFFu), 0, 0, 0, WM_USER + 9},  // thread messages only
      {0, WM_USER, WM_USER, b, WM_USER},
  };
  for (const Case& c : cases) {
    MSG m = {};
    // PM_NOREMOVE leaves the queue as it was, so each case sees the same four messages.
    BOOL got = PeekMessageA(&m, c.filter, c.min, c.max, PM_NOREMOVE);
    if (c.want_msg == 0) {
      EXPECT_FALSE(got);
    } else {
      ASSERT_TRUE(got) << c.want_msg;
      EXPECT_EQ(m.message, c.want_msg);
      EXPECT_EQ(m.hwnd, c.want_hwnd);
    }
  }
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));  // order kept for the rest
}

// SendMessageA calls the procedure directly, so the handler is entered again before its first call
// returns. Starting at 3 it runs for 3, 2, 1 and 0, which is a depth of 4 and a result of 100 + 3
// = 103.
TEST_F(MessageQueue, SendMessageReentersTheProcedure) {
  HWND w = MakeTop();
  int depth = 0, max_depth = 0;
  Handlers()[w] = [&](HWND h, UINT msg, WPARAM wp, LPARAM, LRESULT* r) {
    if (msg != WM_USER) return false;
    ++depth;
    max_depth = std::max(max_depth, depth);
    *r = wp == 0 ? 100 : 1 + SendMessageA(h, WM_USER, wp - 1, 0);
    --depth;
    return true;
  };
  EXPECT_EQ(SendMessageA(w, WM_USER, 3, 0), 103);
  EXPECT_EQ(max_depth, 4);
}

TEST_F(MessageQueue, NestedLoopEndsOnItsOwnAndTheOuterLoopGoesOn) {
  HWND w = MakeTop();
  Pump();
  std::vector<int> order;
  Handlers()[w] = [&](HWND h, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg != WM_USER) return false;
    order.push_back(static_cast<int>(wp));
    if (wp == 1) {
      // A modal loop: runs until its own end message.
      PostMessageA(h, WM_USER, 2, 0);
      PostMessageA(h, WM_USER + 1, 0, 0);
      MSG m;
      // The queue now holds 3, then 2, then the end message, and this loop takes them in that
      // order. The quit requested outside comes after posted messages, so it is still there for
      // the outer loop.
      while (GetMessageA(&m, 0, 0, 0)) {
        if (m.message == WM_USER + 1) break;
        DispatchMessageA(&m);
      }
      order.push_back(99);
    }
    return true;
  };
  PostMessageA(w, WM_USER, 1, 0);
  PostMessageA(w, WM_USER, 3, 0);
  PostQuitMessage(0);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  // The message posted before the nested loop is handled inside it.
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 99}));
}

TEST_F(MessageQueue, IdleWaitWithNothingPendingQuits) {
  MakeTop();
  Pump();
  // The count runs on across tests, so only the difference is checked.
  int before = VokaIdleQuitCount();
  MSG m;
  EXPECT_FALSE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(VokaIdleQuitCount(), before + 1);
}

TEST_F(MessageQueue, IdleHandlerCanAnswerInsteadOfQuitting) {
  HWND w = MakeTop();
  Pump();
  // A lambda passed as a plain function pointer cannot capture, so the window is handed over in a
  // static variable.
  static HWND target;
  target = w;
  VokaPushIdleHandler([](void*) { PostMessageA(target, WM_USER + 5, 0, 0); }, nullptr);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 5));
  // With the handler gone, the same empty wait ends in a quit again.
  VokaPopIdleHandler();
  EXPECT_FALSE(GetMessageA(&m, 0, 0, 0));
}

TEST_F(MessageQueue, TranslateMakesCharactersFromKeys) {
  HWND w = MakeTop();
  Pump();
  // The message is built by hand and never queued, so the WM_CHAR found below can only come from
  // TranslateMessage. Without Shift the key Q gives a small q.
  MSG key = {w, WM_KEYDOWN, 'Q', 1, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('q'));
  MSG arrow = {w, WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&arrow));
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
}

// Decides whether a queued message is taken, and counts through seen how many it was offered.
BOOL IsKeyB(const MSG* m, void* seen) {
  ++*static_cast<int*>(seen);
  return m->wParam == 'B' ? TRUE : FALSE;
}

// A message taken from the middle of the queue: those in front of it are
// left in their order, and a key from the input takes its key state along.
TEST_F(MessageQueue, TakingAQueuedMessageLeavesTheOthersInOrder) {
  HWND w = MakeTop();
  Pump();
  SetFocus(w);
  PostMessageA(w, WM_USER, 0, 0);
  VokaAgentKey('A', true);
  VokaAgentKey('B', true);
  VokaAgentKey('C', true);
  int seen = 0;
  MSG m = {};
  // The search stops at the first message accepted: A is refused, B is taken and C is never
  // offered, so seen is 2.
  ASSERT_TRUE(VokaTakeQueuedMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, IsKeyB, &seen));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('B'));
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(seen, 2) << "the posted message lies outside the range; A was refused";
  // GetKeyState follows the messages retrieved, not the keys pressed, so B is down while A is
  // still up.
  EXPECT_LT(GetKeyState('B'), 0);
  EXPECT_GE(GetKeyState('A'), 0) << "A is not retrieved yet";
  EXPECT_FALSE(VokaTakeQueuedMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, IsKeyB, &seen));
  std::vector<UINT> left;
  // WM_PAINT ends the loop because taking it from the queue does not validate the window, so it
  // would keep coming back.
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE))
    if (m.message != WM_PAINT) left.push_back(m.message == WM_KEYDOWN ? static_cast<UINT>(m.wParam) : m.message);
    else break;
  EXPECT_EQ(left, (std::vector<UINT>{WM_USER, 'A', 'C'}));
}

TEST_F(MessageQueue, MessagesToDeadWindowsAreRefusedOrDropped) {
  HWND w = MakeTop();
  Pump();
  PostMessageA(w, WM_USER, 0, 0);
  // Destroying the window also discards the message already posted to it.
  DestroyWindow(w);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageA(w, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(DispatchMessageA(nullptr), 0);
  // An invalid window gives -1, which is neither a message nor a quit. A loop testing only for
  // nonzero would run on with it.
  EXPECT_EQ(GetMessageA(&m, w, 0, 0), -1);
}

TEST_F(MessageQueue, PostingStopsAtTheQueueQuota) {
  HWND w = MakeTop();
  Pump();
  // The limit of 20000 ends the loop even if posting never fails.
  int posted = 0;
  while (posted < 20000 && PostMessageA(w, WM_USER, 0, 0)) ++posted;
  EXPECT_EQ(posted, 10000);
  EXPECT_EQ(GetLastError(), 1816u);
  MSG m;
  int taken = 0;
  while (PeekMessageA(&m, 0, WM_USER, WM_USER, PM_REMOVE)) ++taken;
  EXPECT_EQ(taken, 10000);
  // Once the queue has been emptied there is room to post again.
  EXPECT_TRUE(PostMessageA(w, WM_USER, 0, 0));
}

TEST_F(MessageQueue, MessageTimeFollowsTheClock) {
  HWND w = MakeTop();
  Pump();
  VokaClockSet(123456);
  PostMessageA(w, WM_USER, 0, 0);
  VokaClockAdvance(10);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  // A message carries the time at which it was posted, so the 10 added afterwards do not show.
  EXPECT_EQ(GetMessageTime(), 123456);
}

}  // namespace

namespace {

class CaptureRelease : public WindowTest {};

// A tracking loop that polls while it holds the capture ends when no input
// can come: the release arrives where the pointer last was.
TEST_F(CaptureRelease, AnEmptyPollUnderCaptureGivesTheReleaseAtTheLastPoint) {
  HWND w = MakeTop();
  Pump();
  SetCapture(w);
  VokaAgentMouseDown(w, 10, 20, VOKA_BUTTON_LEFT);
  VokaAgentMouseMove(w, 30, 40);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
  // A loop pumping every message is no tracking loop.
  ASSERT_TRUE(PeekMessageA(&m, w, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEMOVE));
  // The queue is empty and the capture still held, but this poll is not limited to mouse messages,
  // so no release is made up.
  EXPECT_FALSE(PeekMessageA(&m, w, 0, 0, PM_REMOVE));
  VokaAgentMouseMove(w, 30, 40);
  ASSERT_TRUE(PeekMessageA(&m, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEMOVE));
  // This mouse-only poll finds nothing queued while the capture is held, so it gets a button
  // release at the last position, 30, 40.
  ASSERT_TRUE(PeekMessageA(&m, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(m.lParam), 40);
  // The button state follows the made-up release as well, so a loop that checks the key instead of
  // the message also ends.
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
  ReleaseCapture();
  // Without a capture an empty poll stays empty.
  EXPECT_FALSE(PeekMessageA(&m, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
}

// A pending step of the test agent may still bring input: no release yet.
TEST_F(CaptureRelease, APendingAgentStepComesFirst) {
  VokaTestAgentEnable(true);
  HWND w = MakeTop();
  Pump();
  SetCapture(w);
  // The move is only pending when the first poll finds the queue empty. That poll runs the step
  // and returns the move, and only the next one gets the release, at the new x of 5.
  VokaAgentAddStep([w] { VokaAgentMouseMove(w, 5, 6); }, "move");
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEMOVE));
  ASSERT_TRUE(PeekMessageA(&m, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 5);
  ReleaseCapture();
  VokaTestAgentEnable(false);
}

}  // namespace
