// Settings files are written by hand too: any text must parse, and a
// change must keep the file readable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "converter/store/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char path[] = "/tmp/cvconfig-fuzz-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    unlink(path);
    return 0;
  }
  close(fd);
  HConfigCloseAll();
  int16_t h = HConfigLoad(path, nullptr);
  if (h >= 0) {
    HConfigGetInt(h, "INPUT");
    char key[] = "KEEPH";
    HConfigSet(h, key, kConfigText, "1");
    size_t cursor = 0;
    std::string k, v;
    while (HConfigNext(&cursor, h, &k, &v)) {
    }
  }
  HConfigCloseAll();
  unlink(path);
  return 0;
}
