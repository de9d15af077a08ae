// troval32 on a real X server under a window manager that says nothing
// about itself on the root (twm), as the main job's desktop runs it: the
// program starts minimised, so its window is the manager's icon, and
// opening the icon brings the window back in the program.
#include "converter/troval32/program_shell.h"
#include "troval_test_env.h"

// Xlib's macros come after GoogleTest's names.
#include "platform/display.h"
#include "platform/tests/xvfb_server.h"

#include <chrono>
#include <functional>

namespace {

class TrovalOnX : public TrovalTest {
 protected:
  void SetUp() override {
    TrovalTest::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    if (!xtest::UseOwnXServer(&server_, &why)) GTEST_SKIP() << why;
    started_x_ = true;
    if (!wm_.Start(server_.Name(), &why)) GTEST_SKIP() << why;
    ASSERT_TRUE(VokaDisplayIsX11());
    dpy_ = XOpenDisplay(server_.Name().c_str());
    ASSERT_NE(dpy_, nullptr);
  }
  void TearDown() override {
    UnregisterClassA("QZMain", GetModuleHandleA(nullptr));
    wm_.Stop();
    if (started_x_) xtest::LeaveOwnXServer(&server_, dpy_);
    dpy_ = nullptr;
    TrovalTest::TearDown();
  }

  xtest::XServer server_;
  xtest::WindowManager wm_;
  bool started_x_ = false;
  Display* dpy_ = nullptr;
};

// Runs `then` in a step of the program's own loop once `cond` holds (or
// the time is up); meanwhile the loop goes on, waiting for X between
// tries, so the program follows what the manager does.
void WhenTrue(std::function<bool()> cond, std::function<void(bool)> then,
              std::chrono::steady_clock::time_point deadline) {
  VokaAgentAddStep([cond, then, deadline] {
    if (cond()) return then(true);
    if (std::chrono::steady_clock::now() > deadline) return then(false);
    VokaDisplayWait(50);
    WhenTrue(cond, then, deadline);
  }, "X condition");
}

TEST_F(TrovalOnX, StartsAsAnIconThatTheManagerRestores) {
  VokaTestAgentEnable(true);
  HWND main = 0;
  ::Window xid = 0;
  bool icon = false, restored = false;
  long state_after = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  VokaAgentAddStep([&] {
    main = VokaAgentFindWindow("QZMain", nullptr);
    WhenTrue([&] {
      xid = VokaDisplayXWindow(main);
      return xid != 0 && xtest::ManagedState(dpy_, xid) == IconicState;
    }, [&](bool ok) {
      icon = ok;
      if (!ok) return (void)PostMessageA(main, WM_CLOSE, 0, 0);
      // What twm does when its icon is clicked, and a task bar's restore.
      XMapWindow(dpy_, xid);
      XFlush(dpy_);
      WhenTrue([&] {
        XWindowAttributes a;
        return !IsIconic(main) && XGetWindowAttributes(dpy_, xid, &a) && a.map_state == IsViewable;
      }, [&](bool back) {
        restored = back;
        state_after = xtest::ManagedState(dpy_, xid);
        PostMessageA(main, WM_CLOSE, 0, 0);
      }, deadline);
    }, deadline);
  }, "start");
  EXPECT_EQ(QzWinMain(GetModuleHandleA(nullptr), SW_SHOWMINIMIZED), 1);
  EXPECT_TRUE(icon) << "X window " << xid;
  EXPECT_TRUE(restored);
  EXPECT_EQ(state_after, NormalState);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
}

}  // namespace
