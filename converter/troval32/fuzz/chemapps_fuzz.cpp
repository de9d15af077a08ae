// The loader of "chemapps.fmt" over any file contents.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "converter/store/config.h"
#include "converter/store/program_dir.h"
#include "converter/troval32/program_defs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made once per process; each input overwrites the same file in it.
  static std::string dir = [] {
    char tmpl[] = "/tmp/voka-chemapps-fuzz-XXXXXX";
    return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
  }();
  FySetProgramDirForTest(dir);
  std::string path = dir + "/chemapps.fmt";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  int n = QzLoadPrograms();
  if (n < 0 || n > kQzPrograms) __builtin_trap();
  for (int i = 0; i < kQzPrograms; ++i) {
    const ProgramDef& d = QzProgramsForTest()[i];
    // Checked in all slots, not just the n loaded, because the lookup below takes each title as a
    // terminated string.
    if (d.title[15] != 0 || d.clip_file[59] != 0) __builtin_trap();
    // Only the lookup itself is exercised, with empty titles too; whether it finds anything does
    // not matter.
    ProgramDef* hit = QzFindProgramByTitle(d.title);
    (void)hit;
  }
  return 0;
}
