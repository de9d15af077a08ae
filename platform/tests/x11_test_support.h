// Pieces of the display tests: the window test fixture on an Xvfb of its
// own, with a connection of the test to it for XTEST input and
// screenshots.
#pragma once

#include "window_test_support.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <string>

namespace xtest {

// The window test fixture on an X server of its own, with the X back end
// switched on and a second connection for the test's own X client.
class XTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!UseOwnXServer(&server_, &why)) GTEST_SKIP() << why;
    started_ = true;
    WindowTest::SetUp();
    ASSERT_TRUE(VokaDisplayIsX11());
    dpy_ = XOpenDisplay(server_.Name().c_str());
    ASSERT_NE(dpy_, nullptr);
  }
  void TearDown() override {
    if (!started_) return;  // skipped
    WindowTest::TearDown();
    LeaveOwnXServer(&server_, dpy_);
    dpy_ = nullptr;
  }

  // Waits until the window is on the X screen; its X window.
  ::Window Shown(HWND hwnd) { return WaitShown(dpy_, hwnd); }
  void Click(int x, int y, unsigned button = 1) {
    XTestFakeMotionEvent(dpy_, 0, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XFlush(dpy_);
  }
  void Type(const std::string& text) {
    for (char c : text) {
      char name[2] = {c, 0};
      KeySym sym = XStringToKeysym(name);
      bool shift = c >= 'A' && c <= 'Z';
      KeyCode shift_code = XKeysymToKeycode(dpy_, XK_Shift_L);
      KeyCode code = XKeysymToKeycode(dpy_, sym);
      if (shift) XTestFakeKeyEvent(dpy_, shift_code, True, CurrentTime);
      XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
      XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
      if (shift) XTestFakeKeyEvent(dpy_, shift_code, False, CurrentTime);
    }
    XFlush(dpy_);
  }

  XServer server_;
  bool started_ = false;
  Display* dpy_ = nullptr;
};

}  // namespace xtest
