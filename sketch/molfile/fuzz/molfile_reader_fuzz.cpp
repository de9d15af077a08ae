// Fuzz target of the V2000 molfile reader: the input is read as a molfile
// from a file, wrapped into molecule groups as File > Open does. Seeds are
// in fuzz/corpus.
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!f) return 0;
  if (Sketch* s = ReadMolfileStream(f, 1)) DisposeSketch(s);
  std::fclose(f);
  return 0;
}
