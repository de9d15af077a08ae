// The dictionary comes from the program folder: run the target where
// "pdbres.dat" lies (the build tree's bin folder).
#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/pdb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsPDB(b)) QvxReadPDB(b, 1);
  });
  return 0;
}
