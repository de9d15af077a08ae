// Program and temporary directories. The program directory is the folder
// of the running executable; the temporary directory lies under
// VOKA_HOME, private to the user.
#include "converter/store/program_dir.h"

#include <climits>
#include <vector>

#include "platform/modules.h"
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
    std::vector<char> buf(PATH_MAX + 1);
    DWORD n = GetModuleFileName(0, buf.data(), static_cast<DWORD>(buf.size()));
    if (n > 0 && n < buf.size()) {
      std::string exe(buf.data(), n);
      size_t slash = exe.rfind('/');
      dir = slash == std::string::npos || slash == 0 ? std::string(1, '/') : exe.substr(0, slash);
    } else {
      dir.assign(1, '.');
    }
  }
  return dir;
}

void FySetProgramDirForTest(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  ProgDir() = d;
}

std::string FyTempDir() { return VokaTempDir(); }
