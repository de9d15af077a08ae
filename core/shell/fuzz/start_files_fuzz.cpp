// Fuzz target of the start-file parser: the input is a command line, read
// with the current directory in a temporary folder that holds a few files
// whose names the words may join into.
#include "core/shell/start_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string Folder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/voka-startfiles-fuzz-XXXXXX";
    std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    for (const char* name : {"a.skc", "b c.mol", "X.RXN", "p.epl", "d e f.tgf"}) {
      if (FILE* f = std::fopen((made + "/" + name).c_str(), "w")) std::fclose(f);
    }
    mkdir((made + "/dir.skc").c_str(), 0700);
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  if (chdir(Folder().c_str()) != 0) return 0;
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.c_str();  // the command line ends at its first NUL
  int32_t n = qelParseStartFileList(line.c_str());
  QELSTable list = QELGetStartFileRef(nullptr);
  for (int32_t i = 1; i <= n; ++i) {
    char name[257];
    int32_t type = 0;
    QELGetStartFileInfo(list, i, name, &type);
  }
  QELDisposStartFileRef(list);
  return 0;
}
