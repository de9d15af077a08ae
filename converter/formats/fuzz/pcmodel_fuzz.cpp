/*
 * Runs the PCModel reader into slot 1 on input that its format check accepts.
 */
#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/pcmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsPCModel(b)) QvxReadPCModel(b, 1);
  });
  return 0;
}
