/*
 * Runs the XRay reader into slot 1 on input its format check accepts.
 */
#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/xray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsXRay(b)) QvxReadXRay(b, 1);
  });
  return 0;
}
