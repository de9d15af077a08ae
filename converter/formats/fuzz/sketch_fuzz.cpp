/*
 * Fuzzes the sketch code by byte order: order 1 is read directly, order 2 goes through the
 * Mac-to-PC conversion.
 */
#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/sketch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader(data, size, [](FileBuffer* b) {
    int order = QvxSketchByteOrder(b);
    if (order == 1) QvxReadSketch(b, 1);
    if (order == 2) {
      // The converted file goes to a fixed 1 MiB memory buffer, whatever the input size.
      std::vector<uint8_t> out(size_t(1) << 20);
      FileBuffer* w = HbRegisterMemBuffer(out.data(), static_cast<uint32_t>(out.size()));
      if (w) {
        QvxSketchMacToPC(b, w);
        HbUnregister(w);
      }
    }
  });
  // The embedded-sketch search runs on every input, recognised or not.
  uint32_t start, length;
  QvxSketchFindEmbedded(data, static_cast<uint32_t>(size), &start, &length);
  return 0;
}
