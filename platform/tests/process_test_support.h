// Starting a second process of this test binary for tests that need a
// peer: the child runs one named helper test, which does nothing unless
// VOKA_TEST_ROLE is set. No test sleeps: waits poll with a bound.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace proctest {

inline pid_t Spawn(const std::string& helper_test, const std::string& role, const std::string& home) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("VOKA_TEST_ROLE", role.c_str(), 1);
    setenv("VOKA_HOME", home.c_str(), 1);
    std::string filter = "--gtest_filter=" + helper_test;
    execl("/proc/self/exe", "helper", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Polls cond every 10 ms for at most limit_ms.
inline bool WaitFor(const std::function<bool()>& cond, int limit_ms = 10000) {
  for (int waited = 0; waited <= limit_ms; waited += 10) {
    if (cond()) return true;
    poll(nullptr, 0, 10);
  }
  return false;
}

// The child's exit code, or -1 when it did not end within the bound (it is
// then killed).
inline int Reap(pid_t pid, int limit_ms = 10000) {
  int status = 0;
  bool ended = WaitFor([&]() { return waitpid(pid, &status, WNOHANG) == pid; }, limit_ms);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string Role() {
  const char* r = getenv("VOKA_TEST_ROLE");
  return r ? r : "";
}

}  // namespace proctest
