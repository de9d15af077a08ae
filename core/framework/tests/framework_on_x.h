// The framework test fixture on an X server of the test's own (an Xvfb),
// with the platform's display switched to it and a connection of the
// test's own for reading what X shows.
#pragma once

#include "core/framework/tests/framework_fixture.h"
#include "platform/display.h"
#include "platform/tests/xvfb_server.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class FrameworkOnX : public FrameworkTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!xtest::UseOwnXServer(&server_, &why)) GTEST_SKIP() << why;
    started_ = true;
    FrameworkTest::SetUp();
    ASSERT_TRUE(VokaDisplayIsX11());
    dpy_ = XOpenDisplay(server_.Name().c_str());
    ASSERT_NE(dpy_, nullptr);
  }
  void TearDown() override {
    if (!started_) return;  // skipped
    FrameworkTest::TearDown();
    xtest::LeaveOwnXServer(&server_, dpy_);
    dpy_ = nullptr;
  }

  xtest::XServer server_;
  bool started_ = false;
  Display* dpy_ = nullptr;
};

// A person's hand on an X connection of its own, while the program runs
// its loops here: first acts (XTEST calls on that connection), the hand
// waits until the screen inside watch (root coordinates) changes, then
// acts again. The program's messages are dispatched until the hand is
// done and finished holds (at most 30 s). Whether the screen changed.
inline bool HandWatchingTheScreen(const std::string& display, const RECT& watch,
                                  const std::function<void(Display*)>& first,
                                  const std::function<void(Display*)>& then,
                                  const std::function<bool()>& finished) {
  std::atomic<bool> shown{false}, done{false};
  std::thread hand([&] {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) {
      done = true;
      return;
    }
    unsigned w = static_cast<unsigned>(watch.right - watch.left);
    unsigned h = static_cast<unsigned>(watch.bottom - watch.top);
    auto area = [&] {
      std::vector<unsigned long> pixels;
      XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), watch.left, watch.top, w, h, AllPlanes, ZPixmap);
      if (img == nullptr) return pixels;
      for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) pixels.push_back(XGetPixel(img, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF);
      XDestroyImage(img);
      return pixels;
    };
    std::vector<unsigned long> before = area();
    first(dpy);
    XFlush(dpy);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && !shown) {
      if (area() != before) shown = true;
      else poll(nullptr, 0, 20);
    }
    then(dpy);
    XFlush(dpy);
    XCloseDisplay(dpy);
    done = true;
  });
  xtest::PumpUntil([&] { return done.load() && finished(); }, 30000);
  hand.join();
  return shown;
}
