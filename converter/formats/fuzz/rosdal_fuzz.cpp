/*
 * Fuzzes the ROSDAL reader, which takes text where the format check takes the buffer.
 */
#include <string>

#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/rosdal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [data, size](FileBuffer* b) {
    if (!QvxBufferIsRosdal(b)) return;
    // The copy adds the terminating zero that the raw input lacks.
    std::string text(reinterpret_cast<const char*>(data), size);
    QvxReadRosdal(text.c_str(), 1);
  });
  return 0;
}
