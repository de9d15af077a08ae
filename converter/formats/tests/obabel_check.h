// Runs Open Babel (Debian openbabel) for the format tests that compare
// with an independent program.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "rdkit_check.h"

constexpr const char* kObabel = "/usr/bin/obabel";

inline int RunObabel(const std::string& args, std::string* report) {
  return RunCaptured(std::string(kObabel) + " " + args, report);
}

// The NCI records with empty name lines, so that the converter names its
// outputs SD0001, SD0002, ... in record order.
inline std::string UnnamedRecords(const std::string& sd) {
  std::string out;
  size_t start = 0;
  while (start < sd.size()) {
    size_t end = sd.find("$$$$\n", start);
    if (end == std::string::npos) end = sd.size();
    std::string record = sd.substr(start, end - start);
    size_t line = record.find('\n');
    if (line != std::string::npos) out += "\n" + record.substr(line + 1);
    if (end < sd.size()) out += "$$$$\n";
    start = end + 5;
  }
  return out;
}
