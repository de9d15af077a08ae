// A window test with a settings root of its own (VOKA_HOME in a fresh
// temporary folder, removed afterwards), for tests that talk to a second
// process through the runtime folder.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/voka_home.h"
#include "window_test_support.h"

class HomeWindowTest : public wintest::WindowTest {
 protected:
  std::string home_;
  void SetUp() override {
    char tmpl[] = "/tmp/voka-home-XXXXXX";
    home_ = mkdtemp(tmpl);
    setenv("VOKA_HOME", home_.c_str(), 1);
    VokaHomeReset();
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    std::string cmd = "rm -rf '" + home_ + "'";
    (void)!system(cmd.c_str());
  }
};
