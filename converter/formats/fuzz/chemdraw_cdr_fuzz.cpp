/*
 * Passes fuzz input to RDCD2 once QvxBufferIsCDR has accepted it.
 */
#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsCDR(b)) RDCD2(b, 1);
  });
  return 0;
}
