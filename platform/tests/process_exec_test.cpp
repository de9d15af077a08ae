/*
 * Checks how a command line is cut into words and how WinExec starts a program from such words.
 * The tests that start a program keep one order: WinExec, then WaitChild, then a look at the
 * scratch folder, because the child's files can be relied on only once it has ended. The expected
 * answers follow the Windows convention, where a value above 31 means started and a smaller one is
 * an error code.
 */
#include "platform/process.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class WinExecTest : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    dir_ = Scratch();
  }
  // Waits for the started program to end; its exit status.
  int WaitChild() {
    int status = 0;
    // Takes whichever child ends first, so a test must have only one running. The -1 for no child
    // or death by signal cannot be mistaken for an exit status, which is 0 to 255.
    if (waitpid(-1, &status, 0) <= 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string dir_;
};

TEST(CommandLineWords, BlanksSplitAndQuotesKeepBlanks) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"prog a  b", {"prog", "a", "b"}},
      {"  prog\t\"x y\" z", {"prog", "x y", "z"}},
      {"\"/opt/my prog\" /dde", {"/opt/my prog", "/dde"}},
      {"prog \"\"", {"prog", ""}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(VokaSplitCommandLine(c.line), c.words) << c.line;
}

TEST_F(WinExecTest, StartsTheProgramWithItsWordsAndNoShell) {
  // A shell would run the second command and redirect; here every word is
  // an argument of touch, so only files with those odd names appear.
  std::string line = "/usr/bin/touch \"" + dir_ + "/a b\" " + dir_ + "/c;touch " + dir_ + "/d";
  UINT answer = WinExec(line.c_str(), 4);
  ASSERT_GT(answer, 31u);
  EXPECT_EQ(WaitChild(), 0);
  EXPECT_TRUE(Exists(dir_ + "/a b"));
  EXPECT_TRUE(Exists(dir_ + "/c;touch"));
  EXPECT_FALSE(Exists(dir_ + "/c"));
}

TEST_F(WinExecTest, MissingProgramsAndEmptyLinesAreRefused) {
  // 2 is the Windows code for file not found, 11 for bad format.
  EXPECT_EQ(WinExec((dir_ + "/nothing.exe /dde").c_str(), 4), 2u);
  EXPECT_EQ(WinExec("voka-no-such-program-anywhere", 4), 2u);
  EXPECT_EQ(WinExec("   ", 4), 11u);
  EXPECT_EQ(WinExec(nullptr, 4), 11u);
}

TEST_F(WinExecTest, AWindowsNameWithExeFindsTheProgramWithoutIt) {
  std::string script = dir_ + "/tool";
  FILE* f = fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fprintf(f, "#!/bin/sh\ntouch \"$1\"\n");
  fclose(f);
  chmod(script.c_str(), 0755);
  // The file on disk is "tool", so both the letter case and the extension must be bridged.
  std::string line = dir_ + "/TOOL.EXE " + dir_ + "/made";
  ASSERT_GT(WinExec(line.c_str(), 4), 31u);
  EXPECT_EQ(WaitChild(), 0);
  EXPECT_TRUE(Exists(dir_ + "/made"));
}

}  // namespace
