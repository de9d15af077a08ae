// Any bytes as a list file, read into the hit list of a small database
// made once: the reader takes the lines that name records and reports the
// rest; it never stores anything.
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string Folder() {
  static std::string folder;
  if (folder.empty()) {
    char pattern[] = "/tmp/voka_list_fuzz_XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "/tmp";
    std::string path = folder + "/list.db";
    DSInit(10, nullptr);
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    WSCreateAddField(h, "ID", 3, 0, 0, -1);
    WSCreateClose(h);
    DSOpen(path.c_str());
    for (int32_t id = 1; id <= 5; ++id) {
      DSSetCursorContext(0);
      DSNewEntry();
      DSPutField(1, &id, sizeof id);
    }
    DSFlushPendingUpdates(nullptr);
  }
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = Folder() + "/input.lst";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  DSReadCurrentListFromFile(path.c_str(), size > 0 && (data[0] & 1));
  char text[260];
  int32_t major = 0, minor = 0;
  DSGetErrorText(text, sizeof text, &major, &minor);
  return 0;
}
