// The window in front of the session and the clipboard's owner, seen from
// another of the user's processes.
#include "platform/voka_home.h"
#include "process_test_support.h"
#include "home_window_test.h"
#include "window_test_support.h"

using namespace wintest;

namespace {

constexpr UINT kStop = WM_USER + 7;
constexpr UINT kReown = WM_USER + 8;

LRESULT CALLBACK FrontProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kStop) PostQuitMessage(0);
  if (m == kReown) {
    HWND other = FindWindowA(nullptr, "Other Main");
    SetWindowLongPtrA(h, GWLP_HWNDPARENT, static_cast<LONG_PTR>(other));
    return other != 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

// A window of a helper process, which quits on kStop.
HWND PeerWindow(const char* title, DWORD style, HWND owner) {
  static bool registered = false;
  if (!registered) {
    VokaSetIdleWait(15000);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrontProc;
    wc.lpszClassName = "FrontPeer";
    registered = RegisterClassA(&wc) != 0;
  }
  return CreateWindowExA(0, "FrontPeer", title, style, 0, 0, 100, 100, owner, 0, 0, nullptr);
}

[[noreturn]] void ServeUntilStopped() {
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  exit(static_cast<int>(m.wParam));
}

TEST(SessionHelper, Front) {
  if (proctest::Role() != "front") GTEST_SKIP() << "runs only as a peer process";
  HWND w = PeerWindow("Front Helper", WS_OVERLAPPEDWINDOW, 0);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
  memcpy(GlobalLock(h), "CCO", 3);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
  SetForegroundWindow(w);
  ServeUntilStopped();
}

// A main window and a pop-up it owns, the pop-up in front; a second main
// window that the pop-up goes to when asked (kReown).
TEST(SessionHelper, OwnedPopup) {
  if (proctest::Role() != "owned") GTEST_SKIP() << "runs only as a peer process";
  HWND main = PeerWindow("Owner Main", WS_OVERLAPPEDWINDOW, 0);
  PeerWindow("Other Main", WS_OVERLAPPEDWINDOW, 0);
  HWND popup = PeerWindow("Owned Popup", WS_POPUP, main);
  ASSERT_NE(popup, 0u);
  SetForegroundWindow(popup);
  ServeUntilStopped();
}

class SessionForeground : public HomeWindowTest {};

// A title lookup walks up from the window in front to its top-level owner.
TEST_F(SessionForeground, OwnerOfAnotherProcessWindowInFront) {
  HWND mine = MakeTop("Mine");
  pid_t pid = proctest::Spawn("SessionHelper.OwnedPopup", "owned", home_);
  ASSERT_GT(pid, 0);
  HWND front = 0;
  ASSERT_TRUE(proctest::WaitFor([&] {
    front = GetForegroundWindow();
    return front != 0 && front != mine;
  }));
  char title[32];
  GetWindowTextA(front, title, sizeof title);
  EXPECT_STREQ(title, "Owned Popup");
  HWND owner = GetWindow(front, GW_OWNER);
  ASSERT_NE(owner, 0u);
  EXPECT_EQ(GetParent(front), owner);
  GetWindowTextA(owner, title, sizeof title);
  EXPECT_STREQ(title, "Owner Main");
  DWORD owner_pid = 0;
  GetWindowThreadProcessId(owner, &owner_pid);
  EXPECT_EQ(owner_pid, static_cast<DWORD>(pid));
  // The top of the walk: an overlapped window without owner.
  EXPECT_EQ(GetParent(owner), 0u);
  EXPECT_EQ(GetWindow(owner, GW_OWNER), 0u);
  EXPECT_EQ(GetWindow(front, GW_CHILD), 0u);
  // The test agent brings a window of either process to the front by title.
  EXPECT_TRUE(VokaAgentSetForeground(nullptr, "Owner Main"));
  EXPECT_EQ(GetForegroundWindow(), owner);
  EXPECT_TRUE(VokaAgentSetForeground(nullptr, "Mine"));
  EXPECT_EQ(GetForegroundWindow(), mine);
  EXPECT_FALSE(VokaAgentSetForeground(nullptr, "No Such Window"));
  EXPECT_EQ(GetForegroundWindow(), mine);
  // An owner given after creation reaches this process too.
  EXPECT_TRUE(PostMessageA(front, kReown, 0, 0));
  ASSERT_TRUE(proctest::WaitFor([&] {
    HWND o = GetWindow(front, GW_OWNER);
    return o != 0 && o != owner;
  }));
  GetWindowTextA(GetWindow(front, GW_OWNER), title, sizeof title);
  EXPECT_STREQ(title, "Other Main");
  EXPECT_TRUE(PostMessageA(owner, kStop, 0, 0));
  EXPECT_EQ(proctest::Reap(pid), 0);
  // Gone, the proxy has no owner any more.
  EXPECT_EQ(GetWindow(front, GW_OWNER), 0u);
  EXPECT_EQ(GetParent(front), 0u);
}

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
