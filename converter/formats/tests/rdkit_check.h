// Runs graph_compare.py (Debian python3-rdkit) on reference and converted
// structure files.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

// Runs a shell command, its output into *report; its exit status or -1.
inline int RunCaptured(const std::string& cmd, std::string* report) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) *report += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int GraphCompare(const std::vector<std::string>& reference,
                        const std::vector<std::string>& converted, bool charges,
                        std::string* report, const std::string& known = "") {
  std::string cmd = std::string("/usr/bin/python3 '") + FORMATS_TEST_SCRIPTS + "/graph_compare.py'";
  if (charges) cmd += " --charges";
  if (!known.empty()) cmd += " --known=" + known;
  for (auto& r : reference) cmd += " '" + r + "'";
  for (auto& c : converted) cmd += " '" + c + "'";
  return RunCaptured(cmd, report);
}
