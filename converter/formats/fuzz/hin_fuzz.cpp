/*
 * Passes fuzz input to QvxReadHIN once QvxBufferIsHIN has accepted it.
 */
#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/hin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsHIN(b)) QvxReadHIN(b, 1);
  });
  return 0;
}
