/*
 * Checks two ways debug text can leave the program: an in-memory capture between a start and a
 * stop call, and a log file named by an environment variable.
 */
#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

TEST(DebugOutput, CaptureCollectsWhatIsWritten) {
  unsetenv("VOKA_DEBUG_LOG");
  OutputDebugString("before\n");
  VokaDebugCaptureStart();
  OutputDebugString("one\n");
  OutputDebugStringA("two\n");
  // A null string is accepted and adds nothing to the capture.
  OutputDebugString(nullptr);
  EXPECT_EQ(VokaDebugCaptureStop(), "one\ntwo\n");
  OutputDebugString("after\n");
  VokaDebugCaptureStart();
  // Text written between the two captures does not leak into the second.
  EXPECT_EQ(VokaDebugCaptureStop(), "");
}

TEST(DebugOutput, LogFileNamedByEnvironmentIsAppended) {
  char dir[] = "/tmp/voka-debug-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/debug.log";
  setenv("VOKA_DEBUG_LOG", path.c_str(), 1);
  OutputDebugString("first line\n");
  OutputDebugString("second line\n");
  // The log stops mid-process, so the variable cannot be read just once at startup.
  unsetenv("VOKA_DEBUG_LOG");
  OutputDebugString("not logged\n");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "first line\nsecond line\n");
  std::remove(path.c_str());
  rmdir(dir);
}
