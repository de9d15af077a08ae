// A program asked to show its windows on an X display that cannot be
// reached tries again, then runs with its windows off screen and says so,
// rather than failing or staying silent.
#include "platform/display.h"
#include "platform/windows.h"
#include "process_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Home() { return getenv("VOKA_HOME") ? getenv("VOKA_HOME") : "/tmp"; }

// The child: standard error into a file of its folder, a display nobody
// serves, one window.
TEST(XFallbackHelper, Child) {
  if (proctest::Role() != "x11-fallback") GTEST_SKIP() << "helper of XFallback";
  int err = open((Home() + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (err < 0 || dup2(err, 2) < 0) _exit(4);
  setenv("VOKA_DISPLAY", "x11", 1);
  setenv("DISPLAY", ":4711", 1);
  HWND h = CreateWindowExA(0, "Static", "Off screen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0, 0, 0,
                           nullptr);
  fflush(stderr);
  _exit(h != 0 && !VokaDisplayIsX11() ? 0 : 5);
}

TEST(XFallback, AnUnreachableDisplayIsReportedAndTheWindowsStayOffScreen) {
  std::string templ = Home() + "/child-XXXXXX";
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  pid_t child = proctest::Spawn("XFallbackHelper.Child", "x11-fallback", templ);
  EXPECT_EQ(proctest::Reap(child, 20000), 0);
  std::ifstream in(templ + "/stderr");
  std::stringstream said;
  said << in.rdbuf();
  EXPECT_NE(said.str().find("cannot open X display \":4711\""), std::string::npos) << said.str();
}

}  // namespace
