// The framework test fixture on an X server of the test's own (an Xvfb),
// with the platform's display switched to it and a connection of the
// test's own for reading what X shows.
#pragma once

#include "core/framework/tests/framework_fixture.h"
#include "platform/display.h"
#include "platform/tests/xvfb_server.h"

#include <X11/Xlib.h>

#include <string>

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
