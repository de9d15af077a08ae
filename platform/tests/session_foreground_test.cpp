// The window in front of the session and the clipboard's owner, seen from
// another of the user's processes.
#include "platform/voka_home.h"
#include "process_test_support.h"
#include "home_window_test.h"
#include "window_test_support.h"

using namespace wintest;

namespace {

constexpr UINT kStop = WM_USER + 7;

LRESULT CALLBACK FrontProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kStop) PostQuitMessage(0);
  return DefWindowProcA(h, m, wp, lp);
}

TEST(SessionHelper, Front) {
  if (proctest::Role() != "front") GTEST_SKIP() << "runs only as a peer process";
  VokaSetIdleWait(15000);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = FrontProc;
  wc.lpszClassName = "FrontPeer";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "FrontPeer", "Front Helper", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0,
                           nullptr);
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
  memcpy(GlobalLock(h), "CCO", 3);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
  SetForegroundWindow(w);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  exit(static_cast<int>(m.wParam));
}

class SessionForeground : public HomeWindowTest {};

TEST_F(SessionForeground, AnotherProcessInFrontAndOwningTheClipboard) {
  HWND mine = MakeTop("Mine");
  SetActiveWindow(mine);
  EXPECT_EQ(GetActiveWindow(), mine);
  pid_t pid = proctest::Spawn("SessionHelper.Front", "front", home_);
  ASSERT_GT(pid, 0);
  HWND front = 0;
  ASSERT_TRUE(proctest::WaitFor([&] {
    front = GetForegroundWindow();
    return front != 0 && front != mine && IsClipboardFormatAvailable(CF_TEXT);
  }));
  char title[32];
  GetWindowTextA(front, title, sizeof title);
  EXPECT_STREQ(title, "Front Helper");
  EXPECT_EQ(GetActiveWindow(), 0u);  // nothing of ours is in front
  HWND owner = GetClipboardOwner();
  EXPECT_EQ(owner, front);
  DWORD owner_pid = 0;
  EXPECT_NE(GetWindowThreadProcessId(owner, &owner_pid), GetCurrentThreadId());
  EXPECT_EQ(owner_pid, static_cast<DWORD>(pid));
  // Ours again in front.
  EXPECT_TRUE(SetForegroundWindow(mine));
  EXPECT_EQ(GetForegroundWindow(), mine);
  EXPECT_EQ(GetActiveWindow(), mine);
  // A proxy can be put in front, as the test agent of a session does.
  EXPECT_TRUE(SetForegroundWindow(front));
  EXPECT_EQ(GetForegroundWindow(), front);
  EXPECT_TRUE(PostMessageA(front, kStop, 0, 0));
  EXPECT_EQ(proctest::Reap(pid), 0);
  // A process that is gone is no longer in front.
  EXPECT_EQ(GetForegroundWindow(), mine);
}

}  // namespace
