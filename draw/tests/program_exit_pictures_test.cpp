// The program itself, run headless as the main job runs it: start files it
// cannot read are reported, the rest open, and the pictures written at exit
// end a clean run.
#include "core/files/tests/temp_home.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The program of this build.
std::string ProgramPath() { return VOKA_DRAW_PROGRAM; }

// Runs the program with the arguments; its exit status, -1 when it did not
// start or end normally.
int RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = ProgramPath();
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(ProgramExitPictures, AnUnreadableFirstFileThenAGoodOneEndsCleanlyWithThePicture) {
  TempHome home;
  std::string dir = home.path();
  std::string junk = dir + "/junk.mol";
  std::ofstream(junk) << "not a molfile\n";
  std::string good = std::string(VOKA_SOURCE_ROOT) + "/samples/benzene.mol";
  std::string pictures = dir + "/png";
  setenv("VOKA_PNG_ON_EXIT", pictures.c_str(), 1);
  int status = RunProgram({junk, good});
  unsetenv("VOKA_PNG_ON_EXIT");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(pictures + "/VOKA_Draw.png"));
}

}  // namespace
