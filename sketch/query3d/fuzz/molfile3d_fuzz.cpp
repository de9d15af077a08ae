// Fuzz target of the "M  $3D" block: the input is read as a V2000 molfile
// (wrapped into molecule groups as File > Open does) and the sketch is laid
// out, so that the 3D layout meets every basis the reader let through.
// Seeds are molfiles with 3D blocks in fuzz/corpus.
#include "core/drawing/drawing_layer.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/view/object_bounds.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!f) return 0;
  if (Sketch* s = ReadMolfileStream(f, 1)) {
    RECT unit{0, 0, 9999, 9999};
    QELSetMapping(&unit, &unit);
    CalcSketchBounds(s);
    QELResetMapping();
    DisposeSketch(s);
  }
  std::fclose(f);
  return 0;
}
