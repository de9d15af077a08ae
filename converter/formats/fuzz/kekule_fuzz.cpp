/*
 * Passes fuzz input to QvxReadKekule once QvxBufferIsKekule has accepted it.
 */
#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/kekule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsKekule(b)) QvxReadKekule(b, 1);
  });
  return 0;
}
