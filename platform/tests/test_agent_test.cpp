/*
 * Drives windows with the agent's made-up mouse, keyboard and scripted steps, and checks which
 * messages arrive where. The input tests pump away what creating the windows left behind, clear
 * the log, act, pump again and then read the log. Scripted steps run from inside GetMessageA, in
 * whichever loop is calling it, and that call returns 0 once the script is finished. The clock is
 * shared state: scripts, sleeps and timers move it without real waiting.
 */
#include "window_test_support.h"

using namespace wintest;

namespace {

class TestAgent : public WindowTest {};

// Picks the client-area mouse messages from the log in order of arrival; 0 accepts those of any
// window. Presses on a caption or frame have other message numbers and are left out.
std::vector<Received> MouseMessages(HWND hwnd = 0) {
  std::vector<Received> out;
  for (const Received& r : Log())
    if ((hwnd == 0 || r.hwnd == hwnd) && r.msg >= WM_MOUSEFIRST && r.msg <= WM_MOUSELAST) out.push_back(r);
  return out;
}

TEST_F(TestAgent, ClicksReachTheWindowUnderThePointOrTheCapture) {
  HWND top = MakeTop("T", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HWND child = MakeChild(top, 1, 100, 100, 50, 50);
  HWND other = MakeTop("Other", WS_POPUP | WS_VISIBLE, 500, 0, 100, 100);
  // The window made last is active, so the click below has an activation to change.
  EXPECT_EQ(GetActiveWindow(), other);
  Pump();
  Log().clear();
  // The point is in top's client coordinates. The child begins at (100, 100), so (110, 120) must
  // reach it as (10, 20).
  ASSERT_TRUE(VokaAgentClick(top, 110, 120, VOKA_BUTTON_LEFT));
  Pump();
  EXPECT_EQ(GetActiveWindow(), top);  // the press activated the window
  std::vector<Received> m = MouseMessages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].hwnd, child);
  EXPECT_EQ(m[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(GET_X_LPARAM(m[0].lp), 10);  // the child's own coordinates
  EXPECT_EQ(GET_Y_LPARAM(m[0].lp), 20);
  EXPECT_EQ(m[0].wp, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(m[1].msg, static_cast<UINT>(WM_LBUTTONUP));
  // With the capture on the child, a release outside it still goes there.
  Log().clear();
  SetCapture(child);
  VokaAgentMouseDown(child, 5, 5, VOKA_BUTTON_RIGHT);
  // The release is aimed at top, but the capture sends it to the child in the child's coordinates:
  // 250 - 100 = 150 and 10 - 100 = -90.
  VokaAgentMouseUp(top, 250, 10, VOKA_BUTTON_RIGHT);
  Pump();
  m = MouseMessages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].hwnd, child);
  EXPECT_EQ(m[1].msg, static_cast<UINT>(WM_RBUTTONUP));
  EXPECT_EQ(GET_X_LPARAM(m[1].lp), 150);
  EXPECT_EQ(GET_Y_LPARAM(m[1].lp), -90);
  ReleaseCapture();
  // Disabled windows lose their input.
  EnableWindow(top, FALSE);
  EXPECT_FALSE(VokaAgentClick(top, 10, 10, VOKA_BUTTON_LEFT));
  // A handle that none of these windows has is refused too.
  EXPECT_FALSE(VokaAgentClick(static_cast<HWND>(0x01000044), 1, 1, VOKA_BUTTON_LEFT));
}

// A label or a frame lets the mouse through to the window beneath it, as a
// dialog that draws a preview inside a frame needs; one that asks to be
// told of clicks keeps them.
TEST_F(TestAgent, AFrameLetsThePressThroughToItsParent) {
  HWND top = MakeTop("T", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HWND frame = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 100, 100, 50, 50, top,
                               static_cast<HMENU>(7), 0, nullptr);
  ASSERT_NE(frame, 0u);
  Pump();
  Log().clear();
  ASSERT_TRUE(VokaAgentClick(top, 110, 120, VOKA_BUTTON_LEFT));
  Pump();
  std::vector<Received> m = MouseMessages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].hwnd, top);
  EXPECT_EQ(m[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(GET_X_LPARAM(m[0].lp), 110);  // the parent's own coordinates
  EXPECT_EQ(GET_Y_LPARAM(m[0].lp), 120);
  // The first frame goes before the second is made in the same place, so that only one lies under
  // the point.
  DestroyWindow(frame);
  HWND told = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME | SS_NOTIFY, 100, 100, 50, 50,
                              top, static_cast<HMENU>(8), 0, nullptr);
  ASSERT_NE(told, 0u);
  Pump();
  Log().clear();
  ASSERT_TRUE(VokaAgentClick(top, 110, 120, VOKA_BUTTON_LEFT));
  Pump();
  for (const Received& r : MouseMessages()) EXPECT_NE(r.hwnd, top);
  DestroyWindow(told);
}

TEST_F(TestAgent, DoubleClicksNeedTheClassStyleAndTheTime) {
  HWND top = MakeTop("T", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);  // the class has CS_DBLCLKS
  Pump();
  Log().clear();
  VokaAgentDoubleClick(top, 10, 10, VOKA_BUTTON_LEFT);
  VokaAgentClick(top, 10, 10, VOKA_BUTTON_LEFT);  // a third press is a press again
  // The point stays the same, so the elapsed time alone keeps the last click from pairing with the
  // third press.
  VokaClockAdvance(GetDoubleClickTime() + 1);
  VokaAgentClick(top, 10, 10, VOKA_BUTTON_LEFT);  // too late to pair
  Pump();
  std::vector<UINT> kinds;
  for (const Received& r : MouseMessages(top))
    if (r.msg != WM_LBUTTONUP) kinds.push_back(r.msg);
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(TestAgent, TypedTextArrivesAsKeysAndCharactersWithKeyState) {
  HWND top = MakeTop("K");
  Pump();
  Log().clear();
  bool shift_seen_at_char = false;
  // The handler only watches: returning false leaves the message to its usual handling. Shift has
  // to be read here, while the character is being handled, because it is up again once the pump is
  // done.
  Handlers()[top] = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_CHAR && wp == 'H') shift_seen_at_char = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    return false;
  };
  // The last byte lies outside ASCII and must still arrive as one unchanged character.
  VokaAgentTypeText("Hi!\xE9");
  Pump();
  std::string typed;
  for (const Received& r : Log())
    if (r.msg == WM_CHAR) typed += static_cast<char>(r.wp);
  EXPECT_EQ(typed, "Hi!\xE9");
  EXPECT_TRUE(shift_seen_at_char);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  VokaAgentKey(VK_MENU, true);
  VokaAgentKey(VK_F4, true);  // Alt+F4 closes through the system command
  VokaAgentKey(VK_F4, false);
  VokaAgentKey(VK_MENU, false);
  Pump();
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(TestAgent, ScriptAnswersANestedModalLoop) {
  VokaTestAgentEnable(true);
  HWND top = MakeTop("Main");
  Handlers()[top] = [this](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_COMMAND || LOWORD(wp) != 100) return false;
    // A modal "dialog": a window with its own loop that ends on IDOK.
    HWND dlg = MakeTop("Question", WS_POPUP | WS_VISIBLE, 50, 50, 100, 60);
    // Being static, it can be set by the inner handler, which captures nothing. It keeps its value
    // between openings and so is reset each time.
    static int result;
    result = 0;
    Handlers()[dlg] = [](HWND d, UINT dm, WPARAM dwp, LPARAM, LRESULT*) {
      if (dm == WM_COMMAND) {
        result = static_cast<int>(LOWORD(dwp));
        DestroyWindow(d);
        return true;
      }
      return false;
    };
    // As with a real modal dialog, the owner takes no input until the question is answered.
    EnableWindow(h, FALSE);
    MSG msg;
    while (IsWindow(dlg) && GetMessageA(&msg, 0, 0, 0)) DispatchMessageA(&msg);
    EnableWindow(h, TRUE);
    *r = result;
    // The step that sent the command drops its return value, so the answer is also posted for the
    // outer loop to pick up.
    PostMessageA(h, WM_USER + 1, result, 0);
    return true;
  };
  // The step opens the modal loop itself: the next step answers it from
  // inside that loop.
  VokaAgentAddStep([top]() { SendMessageA(top, WM_COMMAND, 100, 0); }, "open the question");
  // Runs once a window of this class and title exists. Its IDOK makes the dialog's handler store
  // the result and destroy the window, which ends the inner loop.
  VokaAgentWhenWindow("TestWindow", "Question", [](HWND dlg) { VokaAgentCommand(dlg, IDOK); });
  VokaAgentAdvanceClock(5000);
  DWORD before = GetTickCount();
  MSG m;
  int answered = -1;
  // Nothing here posts a quit message; the loop ends because the script has run out.
  while (GetMessageA(&m, 0, 0, 0)) {
    if (m.message == WM_USER + 1) answered = static_cast<int>(m.wParam);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(answered, IDOK);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  // Only the clock step moved the time: waiting for the question cost none.
  EXPECT_EQ(GetTickCount() - before, 5000u);
}

TEST_F(TestAgent, AStepThatCanNeverRunFailsInsteadOfHanging) {
  VokaTestAgentEnable(true);
  MakeTop("Main");
  // No window gets this title, so the step is given up as a failure, and the step after it must
  // still run.
  VokaAgentWhenWindow(nullptr, "Never", [](HWND) {});
  bool ran = false;
  VokaAgentAddStep([&]() { ran = true; });
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  EXPECT_TRUE(ran);
  ASSERT_EQ(VokaAgentFailures(), 1);
  EXPECT_NE(VokaAgentFailureLog()[0].find("Never"), std::string::npos);
}

TEST_F(TestAgent, SwitchingOnTakesTheClockOver) {
  // Starting from the real clock gives the switch something to change.
  VokaClockUseReal();
  VokaTestAgentEnable(true);
  EXPECT_TRUE(VokaClockIsVirtual());
  DWORD t0 = GetTickCount();
  Sleep(60000);  // no real waiting
  EXPECT_EQ(GetTickCount() - t0, 60000u);
  VokaClockSet(100000);
}

TEST_F(TestAgent, TimersJumpAheadUnderTheAgent) {
  VokaTestAgentEnable(true);
  // Here the real clock is chosen after the agent is switched on, and the timer must still fire
  // without a wait.
  VokaClockUseReal();
  HWND top = MakeTop("Timer");
  Pump();
  SetTimer(top, 1, 60000, nullptr);  // a minute: would hang a real wait
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  VokaClockSet(100000);
}

TEST_F(TestAgent, ReadsBackWindows) {
  HWND top = MakeTop("Reader", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 200, 100);
  HWND child = MakeChild(top, 42, 5, 5, 20, 20);
  std::vector<VokaWindowInfo> tops = VokaAgentListWindows(0);
  ASSERT_FALSE(tops.empty());
  EXPECT_EQ(tops[0].hwnd, top);
  EXPECT_EQ(tops[0].text, "Reader");
  EXPECT_EQ(tops[0].rect.left, 10);
  // The client rectangle is in screen coordinates: window top 20, frame 4 and caption 19 make 43.
  EXPECT_EQ(tops[0].client.top, 20 + 4 + 19);
  VokaWindowInfo info;
  ASSERT_TRUE(VokaAgentWindowInfo(child, &info));
  EXPECT_EQ(info.id, 42);
  // Win32 passes a child's id in the menu argument at creation; it must not be read back as a
  // menu.
  EXPECT_EQ(info.menu, 0u);
  EXPECT_EQ(info.parent, top);
  EXPECT_TRUE(info.visible);
  // No menu is made; the value only has to come back unchanged, and it is taken off again below
  // before the window goes.
  SetMenu(top, static_cast<HMENU>(0x01000321));
  ASSERT_TRUE(VokaAgentWindowInfo(top, &info));
  EXPECT_EQ(info.menu, static_cast<HMENU>(0x01000321));
  EXPECT_EQ(info.parent, 0u);
  SetMenu(top, 0);
  EXPECT_EQ(VokaAgentFindWindow(nullptr, "Reader"), top);
  EXPECT_FALSE(VokaAgentWindowInfo(0, &info));
}

}  // namespace

namespace {

class AgentHitTest : public WindowTest {};

TEST_F(AgentHitTest, ClassCursorAndNonClientPresses) {
  HWND top = MakeTop("NC", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150);
  Pump();
  // With the cursor cleared, an arrow afterwards can only come from the move.
  SetCursor(0);
  ASSERT_TRUE(VokaAgentMouseMove(top, 10, 10));
  EXPECT_EQ(VokaCursorId(GetCursor()), 32512);  // the class's arrow
  Log().clear();
  // A press on the caption: client coordinates above the client area.
  ASSERT_TRUE(VokaAgentMouseDown(top, 50, -10, VOKA_BUTTON_LEFT));
  Pump();
  bool saw = false;
  for (const Received& r : Log()) {
    if (r.msg == WM_NCLBUTTONDOWN) {
      saw = true;
      EXPECT_EQ(r.wp, static_cast<WPARAM>(HTCAPTION));
      // Window left 100, frame 4 and client x 50 make 154, which GetMessagePos must report as
      // well.
      EXPECT_EQ(GET_X_LPARAM(r.lp), 100 + 4 + 50);  // screen coordinates
    }
  }
  EXPECT_TRUE(saw);
  DWORD pos = GetMessagePos();
  EXPECT_EQ(static_cast<SHORT>(LOWORD(pos)), 154);
  // A press outside the client area counts as a held button too, until the release below.
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0x8000);
  VokaAgentMouseUp(top, 50, -10, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
}

}  // namespace
