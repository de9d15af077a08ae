/*
 * Passes fuzz input to QvxReadCDT once QvxBufferIsCDT has accepted it.
 */
#include "converter/formats/chemdraw_ct.h"
#include "converter/formats/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsCDT(b)) QvxReadCDT(b, 1);
  });
  return 0;
}
