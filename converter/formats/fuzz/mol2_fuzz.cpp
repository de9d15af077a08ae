/*
 * Runs the Sybyl reader into slot 1 on input its format check accepts.
 */
#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/mol2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsSybyl(b)) QvxReadSybyl(b, 1);
  });
  return 0;
}
