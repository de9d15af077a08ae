/*
 * Fuzzes the molfile reader, going on through further records only for an SD file.
 */
#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/molfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsMolfile(b)) {
      bool sd = QvxBufferIsSDfile(b);
      QvxSDRewind();
      // At most 50 records are read, which bounds one input's work.
      for (int n = 0; n < 50 && QvxReadMolfile(b, 1); ++n) {
        if (!sd || QvxSDNextRecord(b) != 1) break;
      }
    }
  });
  return 0;
}
