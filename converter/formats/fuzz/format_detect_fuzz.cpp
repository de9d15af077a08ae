// Format detection as a whole: every format test in its fixed order over
// one file, as the batch runs it on files of unknown kind. The corpus is
// the corpora of every format beside it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/store/mem_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = HMemInit();
  (void)ready;
  char path[] = "/tmp/fydetect-fuzz-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 0;
  bool written = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  if (written) {
    uint16_t code = FyGuessFileFormat(path);
    // A guess is a format of the table or none at all.
    bool known = code == 0;
    for (const FormatNameRow* r = FormatNameTableForTest(); r->code != 0; ++r) known |= r->code == code;
    if (!known) __builtin_trap();
  }
  unlink(path);
  return 0;
}
