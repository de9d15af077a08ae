// A window test with a settings root of its own (VOKA_HOME in a fresh
// temporary folder, removed afterwards; the old VOKA_HOME put back, so that
// later tests do not look in a removed folder), for tests that talk to a
// second process through the runtime folder.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/voka_home.h"
#include "window_test_support.h"

class HomeWindowTest : public wintest::WindowTest {
 protected:
  std::string home_;
  void SetUp() override {
    const char* old = std::getenv("VOKA_HOME");
    had_old_ = old != nullptr;
    if (had_old_) old_home_ = old;
    char tmpl[] = "/tmp/voka-home-XXXXXX";
    home_ = mkdtemp(tmpl);
    setenv("VOKA_HOME", home_.c_str(), 1);
    VokaHomeReset();
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    if (had_old_) {
      setenv("VOKA_HOME", old_home_.c_str(), 1);
    } else {
      unsetenv("VOKA_HOME");
    }
    VokaHomeReset();
    std::string cmd = "rm -rf '" + home_ + "'";
    (void)!system(cmd.c_str());
  }

 private:
  std::string old_home_;
  bool had_old_ = false;
};
