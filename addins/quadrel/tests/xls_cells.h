// Reads a worksheet back through xls_cells.py (Debian python3-xlrd), so a
// test compares what it wrote with what an independent reader sees.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// The script's output for the file (first line "biff ... rows ... cols ...",
// then "<row> <col> <kind> <value>" per cell); *status gets its exit status.
inline std::string XlsCells(const std::string& file, int* status = nullptr) {
  std::string cmd = std::string("/usr/bin/python3 '") + VOKA_SOURCE_ROOT +
                    "/addins/quadrel/tests/xls_cells.py' '" + file + "' 2>/dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  int rc = pclose(p);
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}
