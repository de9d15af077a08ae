// Program and temporary directories. The program directory is the folder
// of the running executable; the temporary directory lies under
// VOKA_HOME, private to the user.
#include "converter/store/program_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/voka_home.h"

namespace {
std::string& ProgDir() {
  static std::string dir;
  return dir;
}
}  // namespace

const std::string& FyProgramDir() {
  std::string& dir = ProgDir();
  if (dir.empty()) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
      buf[n] = 0;
      std::string exe(buf);
      size_t slash = exe.rfind('/');
      dir = slash == std::string::npos || slash == 0 ? std::string("/") : exe.substr(0, slash);
    } else {
      dir = ".";
    }
  }
  return dir;
}

void FySetProgramDir(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  ProgDir() = d;
}

std::string FyTempDir() { return VokaTempDir(); }
