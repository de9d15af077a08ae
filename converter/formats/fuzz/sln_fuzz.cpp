/*
 * Fuzzes the SLN reader and, after a successful read, the writer on the same slot.
 */
#include <string>

#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/sln.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [data, size](FileBuffer* b) {
    if (!QvxBufferIsSLN(b)) return;
    std::string text(reinterpret_cast<const char*>(data), size);
    // Writing to /dev/null exercises the writer without leaving files.
    if (QvxReadSLN(text.c_str(), 1)) QvxWriteSln(1, "/dev/null");
  });
  return 0;
}
