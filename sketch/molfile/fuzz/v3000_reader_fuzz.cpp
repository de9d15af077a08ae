// Fuzz target of the V3000 reader: the input is the body that follows a
// V3000 counts line, read into a sketch through the reading binding.
// Seeds are in fuzz/corpus.
#include "sketch/model/sketch.h"
#include "sketch/molfile/v3000_sketch.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!f) return 0;
  int32_t error = 0;
  uint32_t missing = 0;
  if (Sketch* s = ReadSketchV3000(f, &missing, &error)) DisposeSketch(s);
  std::fclose(f);
  return 0;
}
