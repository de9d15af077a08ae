/*
 * Fuzzes the SMILES reader on a zero-terminated copy, then the writer on what was read.
 */
#include <string>

#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/smiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [data, size](FileBuffer* b) {
    if (!QvxBufferIsSmiles(b)) return;
    std::string text(reinterpret_cast<const char*>(data), size);
    // The writer runs only on a slot the reader filled successfully.
    if (QvxReadSmiles(text.c_str(), 1)) QvxWriteSmiles(1, "/dev/null", 0);
  });
  return 0;
}
