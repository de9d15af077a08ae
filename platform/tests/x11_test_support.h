// Pieces of the display tests: an Xvfb of the test's own (its display
// number comes back through -displayfd, so tests in parallel get distinct
// servers), a connection of the test to it for XTEST input and
// screenshots, and waits for X events and messages with a time-out.
#pragma once

#include "platform/display.h"
#include "window_test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace xtest {

class XServer {
 public:
  // Starts Xvfb; false (with why) when it cannot.
  bool Start(std::string* why) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Fail(why, "no pipe");
    pid_ = fork();
    if (pid_ < 0) return Fail(why, "cannot fork");
    if (pid_ == 0) {
      dup2(fds[1], 3);
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
      pollfd p = {fds[0], POLLIN, 0};
      if (left <= 0 || poll(&p, 1, left) <= 0) break;
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return Fail(why, "Xvfb did not start (is the xvfb package installed?)");
    }
    name_ = ":" + number;
    return true;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  const std::string& Name() const { return name_; }
  ~XServer() { Stop(); }

 private:
  static bool Fail(std::string* why, const char* text) {
    *why = text;
    return false;
  }
  pid_t pid_ = -1;
  std::string name_;
};

// Dispatches the program's messages and waits for X input until cond holds
// or limit_ms passed.
inline bool PumpUntil(const std::function<bool()>& cond, int limit_ms = 10000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (cond()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    VokaDisplayWait(static_cast<int>(std::min<long long>(left.count(), 100)));
  }
}

// The window test fixture on an X server of its own, with the X back end
// switched on and a second connection for the test's own X client.
class XTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!server_.Start(&why)) GTEST_SKIP() << why;
    started_ = true;
    setenv("DISPLAY", server_.Name().c_str(), 1);
    setenv("VOKA_DISPLAY", "x11", 1);
    VokaDisplayClose();
    WindowTest::SetUp();
    ASSERT_TRUE(VokaDisplayIsX11());
    dpy_ = XOpenDisplay(server_.Name().c_str());
    ASSERT_NE(dpy_, nullptr);
  }
  void TearDown() override {
    if (!started_) return;  // skipped
    WindowTest::TearDown();
    VokaDisplayClose();
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
    unsetenv("VOKA_DISPLAY");
    server_.Stop();
  }

  // Waits until the window is on the X screen; its X window.
  ::Window Shown(HWND hwnd) {
    ::Window xid = 0;
    PumpUntil([&] {
      xid = VokaDisplayXWindow(hwnd);
      if (xid == 0) return false;
      XWindowAttributes a;
      return XGetWindowAttributes(dpy_, xid, &a) && a.map_state == IsViewable;
    });
    return xid;
  }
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
