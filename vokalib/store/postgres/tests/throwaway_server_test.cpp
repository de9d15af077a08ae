// The tests' own server: a test program killed by a signal leaves its
// server's folder (and the server) behind; the next start removes them and
// leaves the folders of programs still running alone.
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string MakeFolder() {
  std::string pattern = fs::temp_directory_path().string() + "/voka_stale_XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : "";
}

// The pid of a process that has ended and been reaped.
pid_t DeadPid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// Running, not merely waiting to be reaped by whoever adopted it.
bool Running(int pid) {
  if (kill(pid, 0) != 0) return false;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("State:", 0) == 0) return line.find('Z') == std::string::npos;
  return true;
}

std::vector<std::string> ServerFolders(const std::string& temporary) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temporary))
    if (entry.path().filename().string().rfind("voka-pg-", 0) == 0) names.push_back(entry.path().string());
  return names;
}

TEST(ThrowawayServerFolders, OnlyFoldersOfEndedProgramsAreRemoved) {
  std::string temporary = MakeFolder();
  ASSERT_FALSE(temporary.empty());
  for (const char* name : {"dead", "alive", "unowned"}) fs::create_directory(temporary + "/voka-pg-" + name);
  std::ofstream(temporary + "/voka-pg-dead/owner") << DeadPid() << "\n";
  std::ofstream(temporary + "/voka-pg-alive/owner") << getpid() << "\n";
  fs::create_directory(temporary + "/other");
  std::ofstream(temporary + "/other/owner") << DeadPid() << "\n";
  EXPECT_EQ(ThrowawayServerRemoveStale(temporary), 1);
  EXPECT_FALSE(fs::exists(temporary + "/voka-pg-dead"));
  EXPECT_TRUE(fs::exists(temporary + "/voka-pg-alive"));
  EXPECT_TRUE(fs::exists(temporary + "/voka-pg-unowned"));
  EXPECT_TRUE(fs::exists(temporary + "/other"));
  fs::remove_all(temporary);
}

// Run only as the child of the test below: starts its server in the
// temporary folder it was given and dies of a signal no handler sees.
TEST(ThrowawayServerFolders, DISABLED_StartsItsServerAndIsKilled) {
  std::string reason;
  if (!ThrowawayServerGet(&reason)) _exit(3);
  raise(SIGKILL);
}

TEST(ThrowawayServerFolders, AKilledProgramsServerAndFolderGoAtTheNextStart) {
  std::string reason;
  if (!ThrowawayServerGet(&reason)) VOKA_POSTGRES_UNAVAILABLE(reason);
  std::string temporary = MakeFolder();
  ASSERT_FALSE(temporary.empty());
  // The server runs as 'nobody' when the tests run as root.
  ASSERT_EQ(chmod(temporary.c_str(), 0755), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TMPDIR", temporary.c_str(), 1);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) _exit(2);
    execl(self, self, "--gtest_also_run_disabled_tests",
          "--gtest_filter=ThrowawayServerFolders.DISABLED_StartsItsServerAndIsKilled", static_cast<char*>(nullptr));
    _exit(2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with " << status;
  std::vector<std::string> left = ServerFolders(temporary);
  ASSERT_EQ(left.size(), 1u);
  int postmaster = 0;
  std::ifstream(left[0] + "/data/postmaster.pid") >> postmaster;
  ASSERT_GT(postmaster, 0);
  EXPECT_TRUE(Running(postmaster)) << "the killed program's server runs on";

  EXPECT_EQ(ThrowawayServerRemoveStale(temporary), 1);
  EXPECT_TRUE(ServerFolders(temporary).empty());
  EXPECT_FALSE(Running(postmaster)) << "the server was stopped";
  fs::remove_all(temporary);
}

}  // namespace
