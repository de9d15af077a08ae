/*
 * Runs the SCF reader into slot 1 on input its format check accepts.
 */
#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/scf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsSCF(b)) QvxReadSCF(b, 1);
  });
  return 0;
}
