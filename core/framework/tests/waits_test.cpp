// Timers, the yield and the double-click test on a clock that the test
// drives: none of them waits for real time.
#include "core/framework/tests/framework_fixture.h"

#include "core/framework/input_and_timers.h"

namespace {

struct Fired {
  HWND hwnd;
  DWORD tick;
};

std::vector<Fired>& FiredTimers() {
  static std::vector<Fired> fired;
  return fired;
}

void CALLBACK RecordTimer(HWND hwnd, UINT, UINT_PTR, DWORD) {
  FiredTimers().push_back({hwnd, GetTickCount()});
  if (FiredTimers().size() == 5) PostQuitMessage(0);
}

// The key-downs waiting in the queue, taken out in their order.
std::string QueuedKeys() {
  std::string keys;
  MSG msg;
  while (PeekMessageA(&msg, 0, WM_KEYDOWN, WM_KEYUP, PM_REMOVE))
    if (msg.message == WM_KEYDOWN) keys += msg.wParam == VK_ESCAPE ? '^' : static_cast<char>(msg.wParam);
  return keys;
}

class WaitsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
  }
};

TEST_F(WaitsTest, TimersFireInOrderAsTheClockAdvances) {
  FiredTimers().clear();
  QELWindowRecord* fast = NewChild();
  QELWindowRecord* slow = NewChild();
  ASSERT_TRUE(fast && slow);
  DWORD start = GetTickCount();
  QELActivateTimer(fast, 100, RecordTimer);
  QELActivateTimer(slow, 250, RecordTimer);
  EXPECT_EQ(QELMainLoop(), 0);
  ASSERT_EQ(FiredTimers().size(), 5u);
  const DWORD expected[] = {100, 200, 250, 300, 400};
  const HWND who[] = {fast->window, fast->window, slow->window, fast->window, fast->window};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(FiredTimers()[i].tick - start, expected[i]) << i;
    EXPECT_EQ(FiredTimers()[i].hwnd, who[i]) << i;
  }
  EXPECT_EQ(QELDeactivateTimer(fast, 0), 0);
}

TEST_F(WaitsTest, YieldEndsOnTheFramesTimerAndSwallowsClicks) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  // Another timer that would fire first must not end the wait.
  SetTimer(child->window, 7, 50, nullptr);
  PumpMessages();
  RecordedEvents().clear();
  VokaAgentClick(child->window, 10, 10, VOKA_BUTTON_LEFT);
  // A window waiting for its paint keeps waiting: paints stay queued.
  InvalidateRect(child->window, nullptr, TRUE);
  DWORD start = GetTickCount();
  QELYield(2000);
  EXPECT_GE(GetTickCount() - start, 2000u);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(child->window, &pending, FALSE));
  const MSG& ended = qelLastYieldMessage();
  EXPECT_EQ(ended.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(ended.hwnd, QELGetFrameHandle());
  EXPECT_EQ(ended.wParam, 1u);
  PumpMessages();
  EXPECT_EQ(CountEvents(QELM_MOUSEDOWN), 0);
  // The frame's own procedure is back.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(QELGetFrameHandle(), GWLP_WNDPROC)),
            &QELWMainProc);
}

TEST_F(WaitsTest, DoubleClickTestEndsAfterTheDoubleClickTime) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  PumpMessages();
  DWORD start = GetTickCount();
  EXPECT_EQ(QELTestDblClick(), 0);
  EXPECT_GE(GetTickCount() - start, GetDoubleClickTime());

  PostMessageA(child->window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4));
  start = GetTickCount();
  EXPECT_EQ(QELTestDblClick(), 1);
  EXPECT_LT(GetTickCount() - start, GetDoubleClickTime());
}

TEST_F(WaitsTest, EscInTheQueueInterruptsAndOtherKeysDoNot) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  PumpMessages();
  EXPECT_EQ(QELUserInterrupt(), 0);
  PostMessageA(child->window, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(QELUserInterrupt(), 0);
  PostMessageA(child->window, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(child->window, WM_KEYDOWN, 'B', 0);
  EXPECT_EQ(QELUserInterrupt(), 1);
  // Only the Esc was taken: the keys typed before and after it stay queued
  // in their order.
  EXPECT_EQ(QueuedKeys(), "AB");
  QELSetInterrupt();
  EXPECT_EQ(QELInterruptPending(), 1);
  EXPECT_EQ(QELUserInterrupt(), 1);
  EXPECT_EQ(QELInterruptPending(), 0);
}

// The long work a message starts (a command, here a private message to
// the window) asks whether the user interrupted it; its answers.
std::vector<int>& WorkSawInterrupt() {
  static std::vector<int> seen;
  return seen;
}

constexpr UINT kStartWork = WM_USER + 40;

bool& WorkYields() {
  static bool yields = true;
  return yields;
}

int32_t WorkingCallback(QELEvent* event) {
  if (event->message == kStartWork) {
    // Keys typed while the work runs reach their windows through the
    // work's own yield before it asks, or wait in the queue.
    MSG msg;
    while (WorkYields() && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    WorkSawInterrupt().push_back(QELUserInterrupt());
    return 0;
  }
  return RecordingCallback(event);
}

// An Esc stops only the work that runs when it is pressed: one pressed
// over an idle window, and handled there by the program's loop, leaves no
// mark for work started afterwards; one pressed while the work runs stops
// it, whether it was still queued or already handled by the window.
TEST_F(WaitsTest, AnEscPressedWhileNothingRunsStopsNoLaterWork) {
  QELWindowRecord* child = NewChild(WorkingCallback);
  ASSERT_NE(child, nullptr);
  PumpMessages();
  WorkSawInterrupt().clear();
  HWND w = child->window;
  // Idle: the Esc goes through the loop on its own; the work comes later.
  PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(w, kStartWork, 0, 0);
  PostQuitMessage(0);
  EXPECT_EQ(QELMainLoop(), 0);
  // The work runs and the Esc comes while it runs (the window handles it
  // inside the work's own pumping).
  struct WhileRunning {
    static int32_t Callback(QELEvent* event) {
      if (event->message == kStartWork) PostMessageA(event->record->window, WM_KEYDOWN, VK_ESCAPE, 0);
      return WorkingCallback(event);
    }
  };
  child->callback = WhileRunning::Callback;
  PostMessageA(w, kStartWork, 0, 0);
  PostQuitMessage(0);
  EXPECT_EQ(QELMainLoop(), 0);
  // An Esc queued behind the work's start is taken by the work's own look
  // at the queue.
  child->callback = WorkingCallback;
  WorkYields() = false;
  PostMessageA(w, kStartWork, 0, 0);
  PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0);
  PostQuitMessage(0);
  EXPECT_EQ(QELMainLoop(), 0);
  WorkYields() = true;
  EXPECT_EQ(WorkSawInterrupt(), (std::vector<int>{0, 1, 1}));
}

// Control held down while Esc was typed asks for no interrupt; Control is
// followed through the keys queued before the Esc. The keys stay queued
// whatever the answer.
TEST_F(WaitsTest, EscWithControlDownInTheQueueDoesNotInterrupt) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  PumpMessages();
  struct Case {
    std::vector<std::pair<UINT, WPARAM>> keys;
    int interrupt;
    const char* left;
  };
  const Case cases[] = {
      {{{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_ESCAPE}}, 0, "\x11^"},
      {{{WM_KEYDOWN, VK_CONTROL}, {WM_KEYUP, VK_CONTROL}, {WM_KEYDOWN, VK_ESCAPE}}, 1, "\x11"},
      {{{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_CONTROL}, {WM_KEYDOWN, VK_ESCAPE}},
       1,
       "\x11^"},
      {{{WM_KEYUP, VK_ESCAPE}, {WM_KEYDOWN, 'X'}}, 0, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    for (const auto& [message, key] : c.keys) PostMessageA(child->window, message, key, 0);
    EXPECT_EQ(QELUserInterrupt(), c.interrupt);
    EXPECT_EQ(QueuedKeys(), c.left);
    PumpMessages();
  }
}

TEST_F(WaitsTest, CursorChangesCanBeSwitchedOff) {
  QELResetCursor();
  HCURSOR arrow = GetCursor();
  QELAllowCursorChanges(0);
  QELWaitCursor();
  QELIBeamCursor();
  EXPECT_EQ(GetCursor(), arrow);
  QELAllowCursorChanges(1);
  SetActiveWindow(QELGetFrameHandle());
  QELWaitCursor();
  EXPECT_EQ(VokaCursorId(GetCursor()), 32514);
  EXPECT_EQ(qelFramework().current_cursor, GetCursor());
}

}  // namespace

namespace {

class MouseQueryTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
  }
};

TEST_F(MouseQueryTest, PeekedMouseMessagesAreNamedByKind) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  PumpMessages();
  struct Case {
    UINT message;
    uint32_t code;
  };
  const Case cases[] = {{WM_RBUTTONDOWN, QELM_MOUSEDOWN}, {WM_MBUTTONUP, QELM_MOUSEUP},
                        {WM_LBUTTONDBLCLK, QELM_DBLCLK},  {WM_MOUSEMOVE, WM_MOUSEMOVE}};
  for (const Case& c : cases) {
    PostMessageA(child->window, c.message, 0, MAKELPARAM(-3 & 0xFFFF, 9));
    POINT p{};
    EXPECT_EQ(qelPeekMouseMessage(&p, child->window), c.code);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 9);
  }
  POINT p{};
  EXPECT_EQ(qelPeekMouseMessage(&p, child->window), static_cast<uint32_t>(QELM_NOMOUSE));
}

TEST_F(MouseQueryTest, MousePositionIsInTheFrontWindowsClientUnits) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  PumpMessages();
  VokaAgentMouseMove(child->window, 17, 23);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, child->window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  ASSERT_EQ(QELGetFrontWindow(), child->window);
  POINT p{};
  QELGetMousePos(&p);
  EXPECT_EQ(p.x, 17);
  EXPECT_EQ(p.y, 23);
}

TEST_F(MouseQueryTest, PlainWindowsAreAskedToCloseAfterTheChildren) {
  RECT r{10, 10, 109, 109};
  QELWindowRecord* plain = QELCreateWindow("plain", &r, kQELPlainWindow, AgreeingCallback);
  QELWindowRecord* other = QELCreateWindow("other", &r, 0, AgreeingCallback);
  ASSERT_TRUE(plain && other);
  HWND plain_window = plain->window;
  EXPECT_EQ(QELCloseAllWindows(), 1);
  EXPECT_FALSE(IsWindow(plain_window));
  EXPECT_TRUE(IsWindow(other->window));
}

}  // namespace
